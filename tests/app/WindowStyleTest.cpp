// The program's style draws as the style under it, and puts off reading the
// toolbar's overflow picture, so that making a toolbar loads no image plugin.
#include "app/WindowStyle.h"
#include "app/ToolbarIcons.h"
#include "tests/app/GuiTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QToolBar>

#include <string>

#if defined(__linux__)
#include <link.h>
#endif

namespace {

TEST(WindowStyleTest, DrawsAsTheStyleUnderIt) {
    const TWindowStyle style(*QApplication::style());
    ASSERT_NE(style.baseStyle(), nullptr);
    EXPECT_EQ(style.baseStyle()->name(), QApplication::style()->name());
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
          QStyle::SP_MessageBoxWarning}) {
        const QImage ours = style.standardIcon(which).pixmap(16, 16).toImage();
        const QImage theirs = style.baseStyle()->standardIcon(which).pixmap(16, 16).toImage();
        EXPECT_FALSE(ours.isNull()) << which;
        EXPECT_EQ(ours, theirs) << which;
    }
}

#if defined(__linux__)
bool imagePluginLoaded() {
    bool found = false;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (std::string(info->dlpi_name).find("/imageformats/") != std::string::npos) {
                *static_cast<bool*>(data) = true;
            }
            return 0;
        },
        &found);
    return found;
}

// Run in a process of its own, as each test is: nothing before it read a picture.
TEST(WindowStyleTest, AToolbarWithItsPicturesLoadsNoImagePlugin) {
    ASSERT_FALSE(imagePluginLoaded());
    QApplication::setStyle(new TWindowStyle(*QApplication::style()));
    QToolBar toolBar;
    toolBar.addAction(ToolbarIcon(TToolbarPicture::Send), QStringLiteral("send"));
    toolBar.show();
    const QImage drawn = ToolbarIcon(TToolbarPicture::Receive)
                             .pixmap(ToolbarPictureWidth, ToolbarPictureHeight)
                             .toImage();
    EXPECT_FALSE(drawn.isNull());
    toolBar.grab(); // drawn once, the hidden overflow button with it
    EXPECT_FALSE(imagePluginLoaded());
}
#endif

} // namespace
