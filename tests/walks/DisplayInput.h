#pragma once
// Keys and clicks as a person makes them: sent to the X display the walk runs on (its XTEST
// extension, a connection of its own), so that the server delivers them to the window that has the
// input focus and Qt hands them to its focus widget. A QTest key goes to the widget a test names,
// which may not be where the display sends it.
//
//   DisplayInput input;
//   if (!input.ready()) GTEST_SKIP() << input.why();
//   input.click(page->TextwordSearch);        // the pointer moved there, left button pressed and released
//   input.type("bread");                      // letters, as the keyboard map of the display has them
//   input.press(DisplayInput::Return);        // or KeypadEnter
#include <QList>
#include <QPoint>
#include <QString>

#include <cstdint>

class QWidget;
struct xcb_connection_t;

class DisplayInput {
public:
    /// Key symbols of the keys a walk presses besides letters and digits.
    enum KeySym : uint32_t { Return = 0xff0d, KeypadEnter = 0xff8d, Escape = 0xff1b, Tab = 0xff09 };

    /// Connects to $DISPLAY when the program runs on the X platform.
    DisplayInput();
    ~DisplayInput();
    DisplayInput(const DisplayInput&) = delete;
    DisplayInput& operator=(const DisplayInput&) = delete;

    /// The display takes fake input; else why() says why not (offscreen platform, no XTEST).
    bool ready() const { return m_ready; }
    QString why() const { return m_why; }

    /// Presses and releases the key of `keysym` (with Shift when the map has it only shifted).
    bool press(uint32_t keysym);
    /// Types each character of `text` (printable ASCII).
    bool type(const QString& text);
    /// Moves the pointer to `at` in `w` (its middle by default) and clicks the left button.
    bool click(QWidget* w, QPoint at = QPoint(-1, -1));

private:
    bool fake(uint8_t type, uint8_t detail, int16_t x = 0, int16_t y = 0);
    uint8_t keycodeOf(uint32_t keysym, bool* shifted) const;
    void settle() const;

    xcb_connection_t* m_connection = nullptr;
    bool m_ready = false;
    QString m_why;
    uint8_t m_minKeycode = 0;
    uint8_t m_keysymsPerKeycode = 0;
    QList<uint32_t> m_keysyms; ///< the display's keyboard map, from m_minKeycode on
    uint8_t m_shift = 0;
    uint8_t m_xtest = 0; ///< the XTEST extension's request code
};
