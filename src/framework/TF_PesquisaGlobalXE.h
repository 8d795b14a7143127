#pragma once

#include "TF_PesquisaGlobal7.h"

namespace orvex {

// The twin of TF_PesquisaGlobal7, kept for the screens that name it; it
// behaves the same in every respect.
class TF_PesquisaGlobalXE : public TF_PesquisaGlobal7 {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobalXE(QWidget *parent = nullptr);
};

} // namespace orvex
