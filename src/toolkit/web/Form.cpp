// Forms in the page: each an in-page window (Glue.js) with a canvas for what the form paints
// itself. Own repaints collect as areas and are painted together once the program's event is
// done, or at once when the core asks; strokes go straight onto the canvas, so the next own
// repaint of their area paints them out.

#include "Elements.h"
#include "Native.h"
#include "Page.h"

#include "Backend.h"
#include "FirstActivation.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace tk {

namespace {

__extension__ typedef __int128 Wide;

// The forms in the order they were made: the first is "Form1", as the program names it.
int& FormsMade() {
    static int made = 0;
    return made;
}

TRect Intersection(const TRect& a, const TRect& b) {
    const std::int64_t left = std::max<std::int64_t>(a.Left, b.Left);
    const std::int64_t top = std::max<std::int64_t>(a.Top, b.Top);
    const std::int64_t right =
        std::min<std::int64_t>(std::int64_t{a.Left} + a.Width, std::int64_t{b.Left} + b.Width);
    const std::int64_t bottom =
        std::min<std::int64_t>(std::int64_t{a.Top} + a.Height, std::int64_t{b.Top} + b.Height);
    if (right <= left || bottom <= top)
        return {};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

bool Empty(const TRect& r) {
    return r.Width <= 0 || r.Height <= 0;
}

bool Covers(const TRect& outer, const TRect& inner) {
    return std::int64_t{inner.Left} >= outer.Left && std::int64_t{inner.Top} >= outer.Top &&
           std::int64_t{inner.Left} + inner.Width <= std::int64_t{outer.Left} + outer.Width &&
           std::int64_t{inner.Top} + inner.Height <= std::int64_t{outer.Top} + outer.Height;
}

// Whether the areas can be painted in one pass with the same pixels as one by one. Area by area,
// each pixel ends as the last area over it painted it: the background and the controls that
// meet that area. In one pass it gets the controls that meet any area. The two differ only where
// a control paints outside its bounds, into an area it does not meet: text may (a glyph can reach
// past its advance or the font's line), the frames and shapes do not. So a text must meet every
// area or none.
template <class Controls> bool OnePass(const std::vector<TRect>& areas, const Controls& controls) {
    if (areas.size() < 2)
        return true;
    for (const TGraphicControl* control : controls) {
        if (!control->IsText())
            continue;
        const TRect bounds = control->BoundsRect();
        std::size_t meets = 0;
        for (const TRect& area : areas)
            if (!Empty(Intersection(area, bounds)))
                ++meets;
        if (meets != 0 && meets != areas.size())
            return false;
    }
    return true;
}

// Any area the form can have; the canvas clips to its own size.
constexpr TRect AnyArea{0, 0, MaxCoordinate, MaxCoordinate};

void QueuePaint(TForm::Native& form) {
    if (form.paintQueued)
        return;
    form.paintQueued = true;
    kv_queue_paint(web::Address(&form));
}

} // namespace

namespace web {

void PaintPending(TForm::Native& form) {
    form.paintQueued = false;
    if (!kv_visible(form.window))
        return; // painted when it is shown
    std::vector<TRect> areas = std::exchange(form.pending, {});
    // An area that a later one covers is painted over by it in full: it is left out.
    for (std::size_t i = 0; i < areas.size();) {
        bool covered = false;
        for (std::size_t j = i + 1; j < areas.size() && !covered; ++j)
            covered = Covers(areas[j], areas[i]);
        if (covered)
            areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    if (areas.empty())
        return;
    TForm& owner = *form.form;
    TPaintContext context{form.client};
    const unsigned background = Rgb(owner.Color());
    const auto& controls = owner.GraphicControls();
    // A control whose painting fails ends the paint (the handler boundary reports it), but the
    // canvas keeps no clip of it, and the form counts as painted: the first activation does not
    // wait for ever.
    struct PaintEnd {
        int client;
        ~PaintEnd() { kv_paint_end(client); }
    };
    try {
        if (OnePass(areas, controls)) {
            // All the areas under one clip, each control painted once: the same pixels as area
            // by area, for half the canvas's work when a moved control leaves one area and
            // enters another.
            std::vector<int> rects;
            rects.reserve(areas.size() * 4);
            for (const TRect& area : areas)
                rects.insert(rects.end(), {area.Left, area.Top, area.Width, area.Height});
            kv_paint_begin(form.client, rects.data(), static_cast<int>(areas.size()), background);
            const PaintEnd end{form.client};
            for (const TGraphicControl* control : controls) {
                const TRect bounds = control->BoundsRect();
                if (std::any_of(areas.begin(), areas.end(), [&](const TRect& area) {
                        return !Empty(Intersection(area, bounds));
                    }))
                    control->Paint(context);
            }
        } else {
            for (const TRect& area : areas) {
                const int rect[4] = {area.Left, area.Top, area.Width, area.Height};
                kv_paint_begin(form.client, rect, 1, background);
                const PaintEnd end{form.client};
                for (const TGraphicControl* control : controls)
                    if (!Empty(Intersection(area, control->BoundsRect())))
                        control->Paint(context);
            }
        }
    } catch (...) {
        owner.WindowPainted();
        throw;
    }
    // Screen readers find the painted controls where they are painted now.
    for (const TGraphicControl* control : controls) {
        const TRect r = control->BoundsRect();
        kv_graphic_sync(form.client, Address(control), control->IsText() ? 1 : 0,
                        control->AccessibleName().c_str(), r.Left, r.Top, r.Width, r.Height);
    }
    owner.WindowPainted();
}

void Expose(TForm::Native& form) {
    form.pending.assign(1, AnyArea);
    QueuePaint(form);
}

TFormElements ElementsOf(const TForm& form) {
    return {form.Handle()->window, form.Handle()->client};
}

} // namespace web

namespace backend {

TForm::Native* CreateForm(TForm& form, TForm::Native* owner) {
    auto native = std::make_unique<TForm::Native>();
    native->form = &form;
    native->window = kv_create_form(web::Address(native.get()),
                                    owner != nullptr ? owner->window : 0, ++FormsMade());
    native->client = kv_form_client(native->window);
    return native.release();
}

void Destroy(TForm::Native* form) {
    if (form != nullptr)
        kv_destroy_form(form->window);
    std::default_delete<TForm::Native>()(form);
}

void SetCaption(TForm::Native& form, const std::string& caption) {
    kv_set_caption(form.window, caption.c_str());
}

std::string Caption(const TForm::Native& form) {
    return web::Take(kv_caption(form.window));
}

void SetOuterSize(TForm::Native& form, int width, int height) {
    kv_set_outer_size(form.window, width, height);
}

void SetClientSize(TForm::Native& form, int width, int height) {
    kv_set_client_size(form.window, width, height);
}

void SetBorderStyle(TForm::Native& form, TBorderStyle style) {
    kv_set_dialog(form.window, style == TBorderStyle::bsDialog ? 1 : 0);
}

void ColorChanged(TForm::Native& form) {
    web::Expose(form);
}

void Show(TForm::Native& form, const TFirstShow* first) {
    if (first != nullptr && first->Focus != nullptr)
        first->Focus->SetFocus(); // the window appears with it
    const bool hasPosition = first != nullptr && first->Position.has_value();
    kv_show(form.window, first != nullptr ? 1 : 0, hasPosition ? 1 : 0,
            hasPosition ? first->Position->X : 0, hasPosition ? first->Position->Y : 0);
}

void Hide(TForm::Native& form) {
    if (!kv_visible(form.window))
        return;
    kv_hide(form.window);
    form.form->WindowHidden();
}

bool Visible(const TForm::Native& form) {
    return kv_visible(form.window) != 0;
}

void Activate(TForm::Native& form) {
    kv_activate(form.window);
}

void ApplyTabOrder(TForm::Native& form, const std::vector<TWinControl*>& byOrder) {
    std::vector<int> elements;
    for (const TWinControl* control : byOrder)
        if (control->Handle() != nullptr)
            elements.push_back(control->Handle()->element);
    kv_tab_order(form.window, elements.data(), static_cast<int>(elements.size()));
}

void InvalidateOwn(TForm::Native& form, const TRect& area) {
    const TRect r = Intersection(area, AnyArea);
    if (Empty(r))
        return;
    form.pending.push_back(r);
    QueuePaint(form);
}

void RepaintPending(TForm::Native& form) {
    web::PaintPending(form);
}

void StartQuietPeriod(TForm::Native& form) {
    kv_start_quiet(form.window, static_cast<int>(TFirstActivation::QuietPeriod.count()));
}

void Stroke(TForm::Native& form, TPoint from, TPoint to, TColor color) {
    const unsigned rgb = web::Rgb(color);
    const std::int64_t limit = MaxCoordinate;
    // One run of pixels, clipped to what any canvas can show; the end point is left out.
    auto run = [&](std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
        left = std::max<std::int64_t>(left, 0);
        top = std::max<std::int64_t>(top, 0);
        right = std::min(right, limit);
        bottom = std::min(bottom, limit);
        if (left > right || top > bottom)
            return;
        kv_fill_rect(form.client, static_cast<int>(left), static_cast<int>(top),
                     static_cast<int>(right - left + 1), static_cast<int>(bottom - top + 1), rgb);
    };
    const std::int64_t x0 = from.X;
    const std::int64_t y0 = from.Y;
    const std::int64_t x1 = to.X;
    const std::int64_t y1 = to.Y;
    if (x0 == x1 && y0 == y1)
        return;
    if (y0 == y1) {
        if (x1 > x0)
            run(x0, y0, x1 - 1, y0);
        else
            run(x1 + 1, y0, x0, y0);
        return;
    }
    if (x0 == x1) {
        if (y1 > y0)
            run(x0, y0, x0, y1 - 1);
        else
            run(x0, y1 + 1, x0, y0);
        return;
    }
    // A slanted line: along its longer axis one pixel a step, the other coordinate rounded to
    // the nearest pixel; only the steps that fall on the canvas are walked, so a line from far
    // outside costs no more than one across the window.
    const std::int64_t dx = x1 - x0;
    const std::int64_t dy = y1 - y0;
    const bool alongX = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const std::int64_t steps = alongX ? (dx < 0 ? -dx : dx) : (dy < 0 ? -dy : dy);
    const std::int64_t major0 = alongX ? x0 : y0;
    const std::int64_t sign = (alongX ? dx : dy) < 0 ? -1 : 1;
    // The steps whose major coordinate lies within the canvas's range.
    const std::int64_t first = std::max<std::int64_t>(0, sign > 0 ? -major0 : major0 - limit);
    const std::int64_t last = std::min(steps - 1, sign > 0 ? limit - major0 : major0);
    const std::int64_t minorDelta = alongX ? dy : dx;
    const std::int64_t minor0 = alongX ? y0 : x0;
    for (std::int64_t i = first; i <= last; ++i) {
        const std::int64_t major = major0 + sign * i;
        // Rounded half away from zero, exactly: the product needs more than 64 bits.
        const Wide num = Wide{2} * minorDelta * i;
        const Wide den = Wide{2} * steps;
        const Wide offset = num >= 0 ? (num + steps) / den : -((-num + steps) / den);
        const auto minor = static_cast<std::int64_t>(minor0 + offset);
        if (alongX)
            run(major, minor, major, minor);
        else
            run(minor, major, minor, major);
    }
}

} // namespace backend

} // namespace tk
