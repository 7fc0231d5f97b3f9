/*
 * Fills the hook tables of Services and of the say-the-sentence window with lambdas that open the
 * movie windows, pass on the decoder check and rewrite a sentence, and installs the role choice.
 */
#include "movies/FormFlashPlayer.h"
#include "movies/FormHelpMovie.h"
#include "movies/FormMovieGame.h"
#include "movies/FormMovieScriptDic.h"
#include "movies/FormRolePlayStart.h"
#include "movies/FormRolePlayTest1.h"
#include "movies/MediaEngine.h"
#include "movies/MoviePlayerWindow.h"

#include "audio/windows/FormSR2.h"
#include "core/Services.h"
#include "platform/StartCode.h"

namespace Movies {

QUENDA_START_CODE void installMovieWindows()
{
    // A reference, so the assignments below change the shared table itself.
    Services::Hooks& h = Services::hooks();
    h.showMoviePlayer = [](bool newer) { (newer ? FormPlayMovieWMP2() : FormPlayMovieWMP()).showModal(); };
    h.moviePlayerLacks = [] { return moviePlayerMissingDecoders(); };
    h.showFlashPlayer = [](const QString& path) { FormFlashPlayer::showModal(path); };
    h.showFormHelpMovie = [] { FormHelpMovie::showModal(); };
    h.showRolePlayTest = [](QWidget* owner) { FormRolePlayTest1::showModal(owner); };
    h.showMovieGame = [](QWidget* owner) { FormMovieGame::showModal(owner); };
    installRoleChoice();
    // The say-the-sentence window's word-list button, on every road that opens the window.
    FormSR2::Hooks& sr = FormSR2::hooks();
    sr.addToScriptDictionary = [](QWidget* owner) { FormMovieScriptDic::showModal(owner); };
    // Answers with the rewritten sentence, where the hook above opens a modal window over its
    // owner.
    sr.replaceScriptWords = [](const QString& sentence) { return replaceScriptWords(sentence); };
}

} // namespace Movies
