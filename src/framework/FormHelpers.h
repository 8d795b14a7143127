#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QCheckBox;
class QWidget;

namespace orvex {

// Switches every control inside `container`, at any depth: a plain text edit
// (or a data-bound one) becomes read-only and stays enabled, so its text can
// still be selected and copied; other edits, buttons, check boxes, radio
// buttons and date edits are enabled or disabled; other controls are left.
void HabilitaControles(QWidget *container, bool enable);

// Sets a check box's state without running any of its handlers (no signal is
// emitted). Anything but a check box is left unchanged.
void MarcaSemEvento(bool state, QWidget *checkBox);

// Saves (mode "E", any letter case) or restores (any other mode) the states
// of the given check boxes in the filter-state file FiltrosTelemarketing.ini,
// in a section named after the screen's class. Returns 1 when the file was
// written or a section was found and applied, else 0; never fails.
using CheckBoxList = QList<QPair<QString, QCheckBox *>>;
int PersisteFiltros(const QString &modo, QWidget *tela, const CheckBoxList &lista);

// Where the filter-state file lives: a per-user folder (the shared /tmp
// would let users read and replace each other's files).
QString filtrosFilePath();

// The screen's class name without namespaces ("TF_Telemarketing").
QString screenClassName(const QWidget *screen);

} // namespace orvex
