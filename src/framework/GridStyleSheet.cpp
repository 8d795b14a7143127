/*
 * Builds the two shared colour sets. Both start from windowsStandard, and Default2 then replaces
 * only the odd rows' colours. Each set is created on the first call of its accessor and returned
 * by constant reference, so the callers share one object that lives until the program ends.
 */
#include "GridStyleSheet.h"

namespace orvex {

namespace {
// The classic Windows colours: button face, window, window text, highlight.
const QColor btnFace(212, 208, 200);
const QColor window(255, 255, 255);
const QColor windowText(0, 0, 0);
const QColor highlight(10, 36, 106);
const QColor highlightText(255, 255, 255);
const QColor infoBk(255, 255, 225);

GridStyleSheet windowsStandard()
{
    GridStyleSheet s;
    s.content = {window, windowText};
    s.contentEven = {window, windowText};
    s.contentOdd = {window, windowText};
    s.selection = {highlight, highlightText};
    s.header = {btnFace, windowText};
    s.footer = {btnFace, windowText};
    s.group = {btnFace, windowText};
    s.indicator = {btnFace, windowText};
    s.preview = {window, QColor(0, 0, 255)};
    s.bandHeader = {btnFace, windowText};
    return s;
}
} // namespace

const GridStyleSheet &GridStyleSheet::Default()
{
    static const GridStyleSheet s = windowsStandard();
    return s;
}

const GridStyleSheet &GridStyleSheet::Default2()
{
    static const GridStyleSheet s = [] {
        GridStyleSheet t = windowsStandard();
        // Even rows keep the white background, which gives the alternating shade.
        t.contentOdd = {infoBk, windowText};
        return t;
    }();
    return s;
}

} // namespace orvex
