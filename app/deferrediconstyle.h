#pragma once

#include <QProxyStyle>

// The desktop's own style, except that a standard icon asked for without
// style options is read only when something first draws or measures it.
// The menu bar asks for the icon of its overflow button as it is made, and
// reading that PNG from Qt's resources makes Qt load every image-format
// plugin on the system, though the button only shows when the window is
// narrower than its menu.
class DeferredIconStyle : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
