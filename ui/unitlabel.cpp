#include "unitlabel.h"

#include <QAccessibleWidget>
#include <QMouseEvent>

namespace {

// The label as a screen reader sees it: a button named by its caption, with
// the press action.
class AccessibleUnitLabel : public QAccessibleWidget
{
public:
    explicit AccessibleUnitLabel(UnitLabel *label)
        : QAccessibleWidget(label, QAccessible::Button)
    { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return label()->text();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction())
            label()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    UnitLabel *label() const { return static_cast<UnitLabel *>(widget()); }
};

QAccessibleInterface *accessibleUnitLabel(const QString &className, QObject *object)
{
    if (className == QLatin1String("UnitLabel") && object->isWidgetType())
        return new AccessibleUnitLabel(static_cast<UnitLabel *>(object));
    return nullptr;
}

} // namespace

UnitLabel::UnitLabel(QWidget *parent)
    : QLabel(parent)
{
    QAccessible::installFactory(accessibleUnitLabel); // a second install changes nothing
}

void UnitLabel::click()
{
    emit clicked();
}

void UnitLabel::mousePressEvent(QMouseEvent *event)
{
    pressed_ = event->button() == Qt::LeftButton;
}

// Qt would take it for a press, and its release for a second click.
void UnitLabel::mouseDoubleClickEvent(QMouseEvent *)
{
    pressed_ = false;
}

void UnitLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool released = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (released)
        click();
}
