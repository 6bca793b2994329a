#include "app/NativeDeviceChanges.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

struct Heard {
    explicit Heard(TNativeDeviceChanges& source) {
        QObject::connect(&source, &TDeviceChangeSource::changed,
                         [this](std::uint16_t code) { codes.push_back(code); });
    }
    std::vector<std::uint16_t> codes;
};

#ifdef Q_OS_WIN

MSG message(const QWidget& window, UINT kind, WPARAM w) {
    MSG m{};
    m.hwnd = reinterpret_cast<HWND>(window.internalWinId());
    m.message = kind;
    m.wParam = w;
    return m;
}

// The system sends WM_DEVICECHANGE to every top-level window; only the main
// window's copy is an event, its code the low 16 bits of WParam, and the
// message always goes on to Qt's own handling.
TEST(NativeDeviceChangesTest, OnlyTheMainWindowsDeviceChangeIsAnEvent) {
    auto window = std::make_unique<QWidget>();
    QWidget other;
    window->show();
    other.show();
    ASSERT_NE(window->internalWinId(), other.internalWinId());
    TNativeDeviceChanges native(window.get());
    Heard heard(native);

    struct Case {
        const char* what;
        const char* eventType;
        MSG msg;
    };
    const Case cases[] = {
        {"the main window's", "windows_generic_MSG", message(*window, WM_DEVICECHANGE, 0x12348004)},
        {"another window's", "windows_generic_MSG", message(other, WM_DEVICECHANGE, 0x0007)},
        {"another message", "windows_generic_MSG", message(*window, WM_PAINT, 0x0007)},
        {"the dispatcher's", "windows_dispatcher_MSG", message(*window, WM_DEVICECHANGE, 0x0007)},
        {"the main window's again", "windows_generic_MSG",
         message(*window, WM_DEVICECHANGE, 0x0007)},
    };
    for (const Case& c : cases) {
        MSG msg = c.msg;
        EXPECT_FALSE(native.nativeEventFilter(c.eventType, &msg, nullptr)) << c.what;
    }
    EXPECT_EQ(heard.codes, (std::vector<std::uint16_t>{0x8004, 0x0007}));

    // Once the main window is gone nothing counts, whatever window it was.
    MSG late = message(*window, WM_DEVICECHANGE, 0x8000);
    window.reset();
    EXPECT_FALSE(native.nativeEventFilter("windows_generic_MSG", &late, nullptr));
    EXPECT_EQ(heard.codes.size(), 2u);
}

#else

// Elsewhere the window system has no such message: the filter reports nothing.
TEST(NativeDeviceChangesTest, ReportsNothingOffWindows) {
    QWidget window;
    window.show();
    TNativeDeviceChanges native(&window);
    Heard heard(native);
    int anything = 0x0219;
    for (const char* eventType : {"xcb_generic_event_t", "windows_generic_MSG"}) {
        EXPECT_FALSE(native.nativeEventFilter(eventType, &anything, nullptr));
    }
    EXPECT_TRUE(heard.codes.empty());
}

#endif

} // namespace
