#pragma once
// Screen-reader access to what the form paints itself: its labels, bevels and shapes are no
// widgets, so the form's accessibility interface lists them as children of its own, after its
// child widgets. Toolkit-internal.

namespace tk {

class TGraphicControl;

void InstallAccessibility();
// Tells assistive technology that a control's name (a label's caption) changed.
void AccessibleNameChanged(TGraphicControl* control);
// Drops the control's interface; called as the control goes.
void ReleaseAccessible(TGraphicControl* control);

} // namespace tk
