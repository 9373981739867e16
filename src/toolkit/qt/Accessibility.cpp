/*
 * Presents a form and the controls it paints itself to assistive technology through Qt's
 * accessibility interfaces. Qt calls the installed factory for a form's widget and gets an
 * interface that lists the child widgets first and the painted controls after them. Painted
 * controls have no QObject, so their interfaces are made on demand, registered with Qt and found
 * again through a shared map from control to id. ReleaseAccessible must run before a control's
 * memory goes, since its interface holds a plain pointer to it.
 */
#include "Accessibility.h"

#include "Backend.h"

#include "FormWidget.h"
#include "Native.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWindow>

#include <unordered_map>

namespace tk {

namespace {

// A painted control as assistive technology sees it: a named, located leaf of its form.
class GraphicAccessible : public QAccessibleInterface {
public:
    explicit GraphicAccessible(TGraphicControl* control) : control_(control) {}

    bool isValid() const override {
        return control_ != nullptr && control_->Form()->Handle() != nullptr;
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return Form()->windowHandle(); }
    QVector<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation /*match*/) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(Form());
    }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return QString::fromStdString(control_->AccessibleName());
        return {};
    }
    void setText(QAccessible::Text /*t*/, const QString& /*text*/) override {}
    QRect rect() const override {
        const QRect local(control_->Left(), control_->Top(), control_->Width(), control_->Height());
        // Bounds are relative to the form while Qt expects screen coordinates, so the corner is
        // mapped and the size kept.
        return QRect(Form()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override {
        return control_->IsText() ? QAccessible::StaticText : QAccessible::Graphic;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        // A painted control has no visibility of its own here; it follows its form's widget.
        state.invisible = !Form()->isVisible();
        return state;
    }

private:
    QWidget* Form() const { return control_->Form()->Handle()->widget.get(); }

    TGraphicControl* control_;
};

// The interfaces handed out for painted controls, made when a screen reader first asks.
std::unordered_map<const TGraphicControl*, QAccessible::Id>& Ids() {
    static std::unordered_map<const TGraphicControl*, QAccessible::Id> ids;
    return ids;
}

// Looks up without inserting, so asking about a control never creates an entry; 0 means no
// interface was made.
QAccessible::Id IdOf(const TGraphicControl* control) {
    const auto found = Ids().find(control);
    return found == Ids().end() ? 0 : found->second;
}

QAccessibleInterface* InterfaceOf(TGraphicControl* control) {
    // A new entry starts at 0, and the reference lets the registered id be stored straight into
    // the map. Qt owns the interface from registration until it is deleted by id, so later calls
    // return the same one.
    QAccessible::Id& id = Ids()[control];
    if (id == 0)
        id = QAccessible::registerAccessibleInterface(new GraphicAccessible(control));
    return QAccessible::accessibleInterface(id);
}

// The form's own interface: its child widgets as Qt lists them, then its painted controls.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(FormWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Window), form_(widget) {}

    int childCount() const override {
        return QAccessibleWidget::childCount() + static_cast<int>(Graphics().size());
    }
    QAccessibleInterface* child(int index) const override {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        // With 3 child widgets and 2 painted controls, index 3 gives the first painted control, 4
        // the second, and 5 gives null.
        const auto painted = static_cast<std::size_t>(index - widgets);
        return painted < Graphics().size() ? InterfaceOf(Graphics()[painted]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Must mirror the numbering in child(). A control without an id was never handed out, so
        // it cannot be the one sought and no interface is made for it.
        const auto& graphics = Graphics();
        for (std::size_t i = 0; i < graphics.size(); ++i)
            if (const QAccessible::Id id = IdOf(graphics[i]);
                id != 0 && QAccessible::accessibleInterface(id) == child)
                return QAccessibleWidget::childCount() + static_cast<int>(i);
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    const std::vector<TGraphicControl*>& Graphics() const {
        return form_->Form()->GraphicControls();
    }

    FormWidget* form_;
};

QAccessibleInterface* Factory(const QString& /*className*/, QObject* object) {
    if (auto* form = dynamic_cast<FormWidget*>(object))
        return new FormAccessible(form);
    // Null tells Qt that this factory does not handle the object, so other factories or its own
    // defaults apply.
    return nullptr;
}

} // namespace

void InstallAccessibility() {
    QAccessible::installFactory(Factory);
}

namespace backend {

void AccessibleNameChanged(TGraphicControl& control) {
    const QAccessible::Id id = IdOf(&control);
    // Without an interface, no client has been given the old name, so there is nothing to
    // announce.
    if (!QAccessible::isActive() || id == 0)
        return;
    QAccessibleEvent event(QAccessible::accessibleInterface(id), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void ReleaseAccessible(TGraphicControl& control) {
    const auto found = Ids().find(&control);
    if (found == Ids().end())
        return;
    QAccessible::deleteAccessibleInterface(found->second);
    // The entry must go too: a later control at the same address would otherwise find the deleted
    // interface's id.
    Ids().erase(found);
}

} // namespace backend

} // namespace tk
