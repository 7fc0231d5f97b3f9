#include "movies/MoviePlayerWindow.h"

#include "core/Services.h"

namespace Movies {

void installMovieWindows()
{
    Services::Hooks& h = Services::hooks();
    h.showMoviePlayer = [](bool newer) { (newer ? FormPlayMovieWMP2() : FormPlayMovieWMP()).showModal(); };
}

} // namespace Movies
