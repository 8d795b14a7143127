#pragma once

#include <QDialog>

namespace orvex::desk {

// The agent desk: the week's client queue and the agent's own sales.
class TF_Telemarketing : public QDialog {
    Q_OBJECT
public:
    explicit TF_Telemarketing(QWidget *parent = nullptr);
};

} // namespace orvex::desk
