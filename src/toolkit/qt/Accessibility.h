#pragma once
// Screen-reader access to what the form paints itself: its labels, bevels and shapes are no
// widgets, so the form's accessibility interface lists them as children of its own, after its
// child widgets. Toolkit-internal.

namespace tk {

// The rest of it is in Backend.h: a control's name changed, a control goes.
void InstallAccessibility();

} // namespace tk
