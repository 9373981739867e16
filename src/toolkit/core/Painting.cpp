#include "Painting.h"

namespace tk {

std::array<TOutline, 2> EtchedOutlines(const TRect& bounds) {
    const int width = bounds.Width - 1;
    const int height = bounds.Height - 1;
    return {TOutline{{bounds.Left + 1, bounds.Top + 1, width, height}, clBtnHighlight},
            TOutline{{bounds.Left, bounds.Top, width, height}, clBtnShadow}};
}

TRect InclusiveOutline(const TRect& bounds) {
    return {bounds.Left, bounds.Top, bounds.Width - 1, bounds.Height - 1};
}

} // namespace tk
