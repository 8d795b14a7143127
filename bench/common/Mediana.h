#pragma once

// The median time of a benchmark's runs.

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace orvex::bench {

// Runs f `vezes` times; the median of their times in milliseconds.
template <typename F>
double medianaMs(int vezes, F &&f)
{
    std::vector<double> ms;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace orvex::bench
