#pragma once
// Opens a web address or a local document in the system's default handler. Only http and https
// addresses, and existing local files inside the program folder or the content folder, are opened:
// anything else (other schemes, files elsewhere, paths that climb out) is refused (DebugMode shows
// why). When nothing on the computer opens a web address (no opener, or the desktop's opener ends
// with a failure because no browser stands behind it), the learner is told the address.
#include <QString>
#include <QUrl>
#include <functional>

class InternetNavigator1 {
public:
    /// Hands a checked address to the system; returns whether it accepted it.
    using Opener = std::function<bool(const QUrl&)>;
    /// Replaces the system's handler (tests); an empty function brings the system's back.
    static void setOpener(Opener opener);

    /// Opens URLName (an address or a file path); returns true when it was handed to the system.
    bool NavigateToURL(const QString& URLName);

    /// The address that NavigateToURL would open, or an empty URL with the reason in `why`.
    static QUrl checkedTarget(const QString& URLName, QString* why = nullptr);
};
