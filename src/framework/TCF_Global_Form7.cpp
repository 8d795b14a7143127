#include "TCF_Global_Form7.h"

#include "DBBandedGrid.h"
#include "DBGrid.h"
#include "Guard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace orvex {

namespace {

bool isEnter(const QKeyEvent *key)
{
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Ctrl+Enter is left to the control, so a memo can still break lines.
    const auto mods = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    return enter && mods == Qt::NoModifier;
}

// The item view an open cell editor belongs to.
QAbstractItemView *editorOwner(QWidget *w, QWidget *form)
{
    for (QWidget *p = w->parentWidget(); p && p != form; p = p->parentWidget()) {
        if (auto *view = qobject_cast<QAbstractItemView *>(p))
            return view;
    }
    return nullptr;
}

// A control that acts on Enter itself, at or above w: a banded grid with a
// listener, or any control marked with the property "orvexTakesEnter".
bool takesEnter(QWidget *w, QWidget *form)
{
    for (QWidget *p = w; p && p != form; p = p->parentWidget()) {
        if (auto *grid = qobject_cast<DBBandedGrid *>(p))
            return grid->takesEnter();
        if (p->property("orvexTakesEnter").toBool())
            return true;
    }
    return false;
}

} // namespace

TCF_Global_Form7::TCF_Global_Form7(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    Panel_ToolBar = new QFrame(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setAutoFillBackground(true);
    QPalette white = Panel_ToolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel_ToolBar->setPalette(white);
    Panel_ToolBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *toolBarColumn = new QVBoxLayout(Panel_ToolBar);
    toolBarColumn->setContentsMargins(0, 0, 0, 0);
    toolBarColumn->setSpacing(0);

    Panel_TopToolBar = new QWidget(Panel_ToolBar);
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    auto *top = new QHBoxLayout(Panel_TopToolBar);
    top->setContentsMargins(4, 3, 4, 3);
    top->setSpacing(0);

    ToolBar1 = new QWidget(Panel_TopToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    m_toolLayout = new QHBoxLayout(ToolBar1);
    m_toolLayout->setContentsMargins(0, 0, 0, 0);
    m_toolLayout->setSpacing(2);
    Template_Separator1 = newSeparator(QStringLiteral("Template_Separator1"));
    m_toolLayout->addWidget(Template_Separator1);
    // The spacer panel keeps the buttons on the left whatever the window's width.
    m_spacer = new QWidget(ToolBar1);
    m_spacer->setObjectName(QStringLiteral("Template_Spacer"));
    m_spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolLayout->addWidget(m_spacer, 1);
    top->addWidget(ToolBar1);
    toolBarColumn->addWidget(Panel_TopToolBar);

    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    toolBarColumn->addWidget(Bevel_Panel);
    root->addWidget(Panel_ToolBar);

    m_clientArea = new QWidget(this);
    m_clientArea->setObjectName(QStringLiteral("ClientArea"));
    root->addWidget(m_clientArea, 1);

    // Key preview: the form sees keys before its controls do.
    qApp->installEventFilter(this);
}

TCF_Global_Form7::~TCF_Global_Form7()
{
    qApp->removeEventFilter(this);
}

QFrame *TCF_Global_Form7::newSeparator(const QString &name)
{
    auto *separator = new QFrame(ToolBar1);
    separator->setObjectName(name);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    return separator;
}

void TCF_Global_Form7::addToolButton(QWidget *button)
{
    m_toolLayout->insertWidget(m_toolLayout->indexOf(Template_Separator1), button);
}

void TCF_Global_Form7::SetFlagField(data::DataSet &DataSet, const QStringList &Field, data::ProviderFlags flags)
{
    data::SetFlagField(DataSet, Field, flags);
}

void TCF_Global_Form7::SetFlagKey(data::DataSet &DataSet, const QStringList &Keys)
{
    data::SetFlagKey(DataSet, Keys);
}

void TCF_Global_Form7::addTemplateWidget(QWidget *widget)
{
    m_toolLayout->insertWidget(m_toolLayout->indexOf(m_spacer), widget);
}

bool TCF_Global_Form7::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    // Only the key's first receiver in this window: the same event travels
    // on to the parents when a control ignores it.
    if (w->window() != this || w != (focusWidget() ? focusWidget() : this))
        return false;
    bool consumed = false;
    guarded([&] { consumed = FormKeyPress(static_cast<QKeyEvent *>(event)); });
    return consumed;
}

bool TCF_Global_Form7::FormKeyPress(QKeyEvent *event)
{
    if (!isEnter(event))
        return false;
    QWidget *w = focusWidget();
    if (!w)
        return false;
    if (editorOwner(w, this))
        return false; // the cell editor commits and the grid goes on
    if (auto *grid = qobject_cast<DBGrid *>(w)) {
        grid->nextColumnWrapping();
        return false;
    }
    if (takesEnter(w, this))
        return false;
    focusNextChild();
    return true;
}

void TCF_Global_Form7::keyPressEvent(QKeyEvent *event)
{
    // Enter reaching the form itself (a control let it through) never
    // presses a default button, and Esc does not close the window: in this
    // family both keys belong to FormKeyPress.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TCF_Global_Form7::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_centred && !isMaximized()) {
        m_centred = true;
        if (QScreen *s = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(s->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    guarded([this] { FormShow(); });
}

void TCF_Global_Form7::done(int result)
{
    CloseAction action = CloseAction::Hide;
    const bool ok = guarded([&] {
        if (OnClose) {
            const CloseHandler handler = OnClose; // may be replaced while it runs
            handler(action);
        }
    });
    if (!ok || action == CloseAction::None)
        return;
    QDialog::done(result);
    if (action == CloseAction::Free)
        deleteLater();
}

} // namespace orvex
