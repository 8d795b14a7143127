#pragma once

#include <QColor>

namespace orvex {

// The colour set a grid is drawn with. The module shares two, Default and
// Default2, in the classic "Windows Standard" scheme; Default2 shades every
// other row.
struct GridStyleSheet {
    struct Colors {
        QColor background;
        QColor text;
    };
    Colors content;
    Colors contentEven;
    Colors contentOdd;
    Colors selection;
    Colors header;
    Colors footer;
    Colors group;
    Colors indicator;
    Colors preview;
    Colors bandHeader;

    static const GridStyleSheet &Default();
    static const GridStyleSheet &Default2();
};

} // namespace orvex
