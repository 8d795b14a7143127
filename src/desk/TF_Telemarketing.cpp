#include "TF_Telemarketing.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orvex::desk {

TF_Telemarketing::TF_Telemarketing(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Telemarketing"));
    setWindowTitle(QStringLiteral("Telemarketing"));
    resize(1024, 700);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Telemarketing"), this));
}

} // namespace orvex::desk
