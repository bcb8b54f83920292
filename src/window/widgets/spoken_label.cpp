/*
 * Gives a captioned label an interface of its own. The caption is stored as a dynamic property of
 * the label, which the factory looks for and SpokenLabel reads at each question together with the
 * label's text of that moment, so a changed text needs no further call.
 */
#include "window/widgets/spoken_label.h"

#include "core/common/spoken_text.h"
#include "window/widgets/accessible_interface.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QVariant>

namespace {

constexpr char CaptionProperty[] = "spokenCaption";

class SpokenLabel final : public QAccessibleWidget
{
public:
    explicit SpokenLabel(QLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    [[nodiscard]] QString text(QAccessible::Text t) const override
    {
        const auto *label = static_cast<const QLabel *>(widget());
        if (t == QAccessible::Name) {
            const QString caption = label->property(CaptionProperty).toString();
            const QString value = SpokenText(label->text());
            // A label without text is read as its caption alone, with no colon after it.
            return value.isEmpty() ? caption : caption + QLatin1String(": ") + value;
        }
        if (t == QAccessible::Description) {
            return SpokenText(label->accessibleDescription());
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *spokenLabelFactory(const QString &className, QObject *object)
{
    // Null for a label without a caption leaves it to the other factories and to Qt's own
    // interface.
    if (className != QLatin1String("QLabel") || !object->property(CaptionProperty).isValid()) {
        return nullptr;
    }
    return new SpokenLabel(static_cast<QLabel *>(object));
}

} // namespace

void SetSpokenCaption(QLabel *label, const QString &caption)
{
    static const bool installed = [] {
        QAccessible::installFactory(spokenLabelFactory);
        return true;
    }();
    Q_UNUSED(installed);
    label->setProperty(CaptionProperty, caption);
    RenewAccessibleInterface(label);
}
