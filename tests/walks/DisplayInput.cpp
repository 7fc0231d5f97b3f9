/*
 * Turns a key symbol or a point in a widget into raw XTEST requests and waits until the program
 * has had time to react. The constructor does the setup in order: platform check, connection,
 * extension code, keyboard map, Shift key. A step that fails leaves its reason and m_ready false,
 * and press and click then refuse to send. Both go through fake for each event and end in settle,
 * which runs Qt's event loop, so handlers run before they return.
 */
#include "DisplayInput.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/uio.h>

#include <cstdlib>
#include <cstring>

namespace {

// The XTEST extension's FakeInput request: the server acts as if the device had sent the event.
constexpr uint8_t kFakeInput = 2;
constexpr uint8_t kKeyPress = 2, kKeyRelease = 3, kButtonPress = 4, kButtonRelease = 5, kMotion = 6;
constexpr uint32_t kShiftLeft = 0xffe1;

struct FakeInputRequest {
    uint8_t majorOpcode;
    uint8_t minorOpcode;
    uint16_t length; // in 4-byte units
    uint8_t type;
    uint8_t detail;
    uint8_t pad0[2];
    uint32_t time;
    uint32_t root;
    uint8_t pad1[8];
    int16_t rootX;
    int16_t rootY;
    uint8_t pad2[7];
    uint8_t deviceId;
};
// The request must fill whole 4-byte units, since its length is sent as 36 / 4 = 9.
static_assert(sizeof(FakeInputRequest) == 36);

} // namespace

DisplayInput::DisplayInput()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        m_why = QStringLiteral("the walk runs on the %1 platform, not on an X display").arg(QGuiApplication::platformName());
        return;
    }
    // xcb_connect returns an object even when it fails, so the error is asked for separately and
    // the destructor disconnects in that case too.
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) {
        m_why = QStringLiteral("no connection to the X display");
        return;
    }
    const char name[] = "XTEST";
    xcb_query_extension_reply_t* ext = xcb_query_extension_reply(
        m_connection, xcb_query_extension(m_connection, uint16_t(std::strlen(name)), name), nullptr);
    if (!ext || !ext->present) {
        std::free(ext);
        m_why = QStringLiteral("the X display has no XTEST extension");
        return;
    }
    m_xtest = ext->major_opcode;
    std::free(ext);

    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    m_minKeycode = setup->min_keycode;
    // X keycodes lie in 8 to 255, so the count is at most 248 and fits the byte.
    const uint8_t count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, m_minKeycode, count), nullptr);
    if (!map) {
        m_why = QStringLiteral("the X display gave no keyboard map");
        return;
    }
    m_keysymsPerKeycode = map->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    const int n = xcb_get_keyboard_mapping_keysyms_length(map);
    m_keysyms.reserve(n);
    // The symbols lie inside the reply, so they are copied before it is freed.
    for (int i = 0; i < n; ++i)
        m_keysyms.append(syms[i]);
    std::free(map);
    bool shifted = false;
    m_shift = keycodeOf(kShiftLeft, &shifted);
    m_ready = m_keysymsPerKeycode > 0 && m_shift != 0;
    if (!m_ready)
        m_why = QStringLiteral("the X display's keyboard map has no Shift key");
}

DisplayInput::~DisplayInput()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

// The map is a flat list with m_keysymsPerKeycode entries for each key. Column 0 is searched
// through all keys before column 1, so a key that needs no Shift wins. With a first keycode of 8
// and 7 entries per key, a match at index 211 is column 1 of keycode 8 + 211 / 7 = 38, with Shift.
uint8_t DisplayInput::keycodeOf(uint32_t keysym, bool* shifted) const
{
    for (int column = 0; column < 2 && column < m_keysymsPerKeycode; ++column)
        for (qsizetype i = column; i < m_keysyms.size(); i += m_keysymsPerKeycode)
            if (m_keysyms[i] == keysym) {
                *shifted = column == 1;
                return uint8_t(m_minKeycode + i / m_keysymsPerKeycode);
            }
    // No key has keycode 0, so it stands for not found.
    return 0;
}

bool DisplayInput::fake(uint8_t type, uint8_t detail, int16_t x, int16_t y)
{
    FakeInputRequest r{};
    r.majorOpcode = m_xtest;
    r.minorOpcode = kFakeInput;
    r.length = sizeof r / 4;
    r.type = type;
    r.detail = detail;
    r.rootX = x;
    r.rootY = y;
    // xcb_send_request needs two free entries before the request for its own use.
    iovec parts[3] = {};
    parts[2].iov_base = &r;
    parts[2].iov_len = sizeof r;
    xcb_protocol_request_t request{};
    request.count = 1;
    request.isvoid = 1;
    // With the raw flag xcb sends the request as it stands, which is why the opcode and length are
    // filled in above.
    xcb_send_request(m_connection, XCB_REQUEST_RAW, parts + 2, &request);
    return xcb_flush(m_connection) > 0 && !xcb_connection_has_error(m_connection);
}

void DisplayInput::settle() const
{
    // A round trip: the server has handled the fake input, and sent what it caused to the program.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    QTest::qWait(30);
}

bool DisplayInput::press(uint32_t keysym)
{
    if (!m_ready)
        return false;
    bool shifted = false;
    const uint8_t code = keycodeOf(keysym, &shifted);
    if (code == 0)
        return false;
    // In the lines below fake stands left of &&, so a release is still sent after an earlier event
    // failed.
    bool ok = true;
    if (shifted)
        ok = fake(kKeyPress, m_shift) && ok;
    ok = fake(kKeyPress, code) && ok;
    ok = fake(kKeyRelease, code) && ok;
    if (shifted)
        ok = fake(kKeyRelease, m_shift) && ok;
    settle();
    return ok;
}

bool DisplayInput::type(const QString& text)
{
    for (const QChar c : text) {
        // Printable ASCII characters are their own key symbols.
        if (c.unicode() < 0x20 || c.unicode() > 0x7e || !press(c.unicode()))
            return false;
    }
    return true;
}

bool DisplayInput::click(QWidget* w, QPoint at)
{
    if (!m_ready || !w)
        return false;
    // A negative x alone selects the middle; y is not looked at.
    const QPoint global = w->mapToGlobal(at.x() < 0 ? w->rect().center() : at);
    bool ok = fake(kMotion, 0, int16_t(global.x()), int16_t(global.y()));
    // Lets the program handle the pointer's move before the button goes down.
    settle();
    ok = fake(kButtonPress, 1) && ok;
    ok = fake(kButtonRelease, 1) && ok;
    settle();
    return ok;
}
