#include "AET_Unit.h"
#include "application.h"
#include "deferrediconstyle.h"
#include "displayguard.h"

#include <memory>

// The one window, under the name the window's description gives it; nothing
// reads it, the handlers being the window's own members.
TAET_Form *AET_Form = nullptr;

int main(int, char *argv[])
{
    // The calculator takes no arguments: Qt sees none either, so that no
    // option of its own (-style, -reverse, ...) changes the window.
    int noArguments = 1;
    // Wayland shows the window with the desktop entry's name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quentara.tevarin"));
    displayguard::holdMessages(argv[0]);
    Application application(noArguments, argv);
    displayguard::releaseMessages();
    Application::setStyle(new DeferredIconStyle);
    try {
        const auto form = std::make_unique<TAET_Form>();
        AET_Form = form.get();
        form->show();
        application.exec();
    } catch (const std::exception &error) {
        application.showException(error);
    }
    AET_Form = nullptr;
    return 0;
}
