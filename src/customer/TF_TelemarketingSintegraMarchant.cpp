/*
 * Shows the clients of a chosen representative in a read-only grid, lets the user mark them and
 * runs a tax registry check. The window passes its signals on to a rules object, which holds the
 * datasets and the result. The constructor builds the widgets; abre then loads the order's data
 * and has to run before the window is shown. After a load, a change of representative or a check,
 * the button and legend states are read back from the rules. The function at the end wraps all
 * this in a callable that opens the window modally and returns the result.
 */
#include "TF_TelemarketingSintegraMarchant.h"

#include "framework/DBBandedGrid.h"
#include "framework/DBLookupComboBox.h"
#include "framework/Guard.h"
#include "framework/Modal.h"
#include "sales/taxregistry/SintegraMarchant.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace orvex::customer {

using sales::SintegraMarchant;

namespace {

template <typename T>
T *named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// Without a default branch a compiler can warn about a colour added to the enum and not handled.
// Preto ends at the black below the switch.
QColor cor(SintegraMarchant::Cor c)
{
    switch (c) {
    case SintegraMarchant::Cor::Azul:
        return QColor(0, 0, 255);
    case SintegraMarchant::Cor::Vermelho:
        return QColor(255, 0, 0);
    case SintegraMarchant::Cor::Verde:
        return QColor(0, 128, 0);
    case SintegraMarchant::Cor::Preto:
        break;
    }
    return QColor(0, 0, 0);
}

// QLabel draws its text in the WindowText role. The colour comes from the same cor() as the grid
// rows, so the legend and the rows agree.
QLabel *legenda(QWidget *parent, const QString &name, const QString &texto, SintegraMarchant::Cor c)
{
    auto *l = named(new QLabel(texto, parent), name);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor(c));
    l->setPalette(p);
    return l;
}

} // namespace

// The order matters: the rules come first because the combo and the grid bind to their datasets,
// configuraGrade needs the grid made by criaComponentes, and atualizaControles needs the button
// and the legend panel.
TF_TelemarketingSintegraMarchant::TF_TelemarketingSintegraMarchant(sales::FabricaConsultaIE fabrica,
                                                                   QWidget *parent)
    : TCF_Single_Form7(parent)
    , m_regras(new SintegraMarchant(std::move(fabrica), this))
{
    setObjectName(QStringLiteral("F_TelemarketingSintegraMarchant"));
    setWindowTitle(QStringLiteral("Marchant"));
    criaComponentes();
    configuraGrade();
    atualizaControles();
}

TF_TelemarketingSintegraMarchant::~TF_TelemarketingSintegraMarchant() = default;

void TF_TelemarketingSintegraMarchant::criaComponentes()
{
    auto *raiz = new QVBoxLayout(clientArea());
    raiz->setContentsMargins(8, 8, 8, 8);

    auto *topo = new QHBoxLayout;
    lblRepresentante = named(new QLabel(QStringLiteral("&Representante"), clientArea()),
                             QStringLiteral("lblRepresentante"));
    lkpRepresentante = named(new DBLookupComboBox(clientArea()), QStringLiteral("lkpRepresentante"));
    lkpRepresentante->setListSource(&m_regras->CDS_Representante, QStringLiteral("CODIGO_REPRESENTANTE"),
                                    QStringLiteral("RAZAO_SOCIAL"));
    lkpRepresentante->setMinimumWidth(320);
    lblRepresentante->setBuddy(lkpRepresentante);
    topo->addWidget(lblRepresentante);
    topo->addWidget(lkpRepresentante, 1);
    raiz->addLayout(topo);

    grdClientes = named(new DBBandedGrid(clientArea()), QStringLiteral("grdClientes"));
    raiz->addWidget(grdClientes, 1);

    auto *botoes = new QHBoxLayout;
    btnSelecionaTodos = named(new QPushButton(QStringLiteral("Seleciona &Todos"), clientArea()),
                              QStringLiteral("btnSelecionaTodos"));
    btnDesmarcaTodos = named(new QPushButton(QStringLiteral("&Desmarca Todos"), clientArea()),
                             QStringLiteral("btnDesmarcaTodos"));
    btnConsultar = named(new QPushButton(QStringLiteral("&Consultar"), clientArea()), QStringLiteral("btnConsultar"));
    for (QPushButton *b : {btnSelecionaTodos, btnDesmarcaTodos, btnConsultar})
        b->setAutoDefault(false);

    pnlLegenda = named(new QWidget(clientArea()), QStringLiteral("pnlLegenda"));
    auto *l = new QHBoxLayout(pnlLegenda);
    l->setContentsMargins(0, 0, 0, 0);
    lblLegenda = named(new QLabel(QStringLiteral("Legenda:"), pnlLegenda), QStringLiteral("lblLegenda"));
    lblHabilitado = legenda(pnlLegenda, QStringLiteral("lblHabilitado"), QStringLiteral("Habilitado"),
                            SintegraMarchant::Cor::Azul);
    lblNaoHabilitado = legenda(pnlLegenda, QStringLiteral("lblNaoHabilitado"), QStringLiteral("Não Habilitado"),
                               SintegraMarchant::Cor::Vermelho);
    lblBloqueados = legenda(pnlLegenda, QStringLiteral("lblBloqueados"), QStringLiteral("Bloqueados"),
                            SintegraMarchant::Cor::Verde);
    for (QLabel *x : {lblLegenda, lblHabilitado, lblNaoHabilitado, lblBloqueados})
        l->addWidget(x);

    botoes->addWidget(pnlLegenda);
    botoes->addStretch(1);
    botoes->addWidget(btnSelecionaTodos);
    botoes->addWidget(btnDesmarcaTodos);
    botoes->addWidget(btnConsultar);
    raiz->addLayout(botoes);

    // Qt does not support exceptions leaving a slot, so the handlers here do their work inside
    // guarded. A key that is null or not a number reaches the rules as 0.
    connect(lkpRepresentante, &DBLookupComboBox::keyChosen, this, [this](const QVariant &key) {
        guarded([&] {
            m_regras->selecionarRepresentante(key.toDouble());
            atualizaControles();
        });
    });
    connect(btnSelecionaTodos, &QPushButton::clicked, this, [this] { guarded([this] { m_regras->selecionaTodos(); }); });
    connect(btnDesmarcaTodos, &QPushButton::clicked, this, [this] { guarded([this] { m_regras->desmarcaTodos(); }); });
    connect(btnConsultar, &QPushButton::clicked, this, [this] { guarded([this] { btnConsultarClick(); }); });
    connect(grdClientes, &DBBandedGrid::rowDoubleClicked, this, [this](int) {
        guarded([this] { m_regras->alternaMarca(); });
    });
    // Space on a row marks or unmarks it.
    grdClientes->view()->installEventFilter(this);

    resize(760, 460);
}

// Takes Space without modifiers on the grid's view and returns true, which keeps the table from
// also acting on the key. Ctrl+Space and other keys go on to the base class.
bool TF_TelemarketingSintegraMarchant::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdClientes->view() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space
        && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        guarded([this] { m_regras->alternaMarca(); });
        return true;
    }
    return TCF_Single_Form7::eventFilter(watched, event);
}

void TF_TelemarketingSintegraMarchant::configuraGrade()
{
    grdClientes->setDataSet(&m_regras->CDS_Clientes);
    grdClientes->setReadOnly(true);
    grdClientes->setSortingEnabled(false);
    struct Coluna {
        const char *campo;
        const char *titulo;
        int largura;
    };
    const Coluna colunas[] = {
        {"CONSULTAR", "Consultar", 70},   {"CLIENTE", "Cliente", 300}, {"INSCRICAO_ESTADUAL", "I.E.", 130},
        {"UF", "UF", 40},                 {"STATUS", "Status", 60},
    };
    for (const Coluna &c : colunas) {
        grdClientes->setColumnCaption(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo));
        grdClientes->setColumnWidth(QString::fromLatin1(c.campo), c.largura);
    }
    // Hidden, yet still needed in the dataset: the colour rule below reads HABILITADO and
    // BLOQUEADO.
    for (const char *oculto : {"CODIGO_CLIENTE", "TIPO_PESSOA", "CODIGO_SITUACAO", "HABILITADO", "BLOQUEADO"})
        grdClientes->setColumnVisible(QString::fromLatin1(oculto), false);

    // The text colour depends on the two flags and not on the cell's own column. A selected cell
    // leaves early, with its colours untouched. A null flag counts as 0 through toInt.
    grdClientes->addColorRule([](const DBBandedGrid::Cell &cell, DBBandedGrid::Colors &cores) {
        if (cell.selected)
            return;
        cores.text = cor(SintegraMarchant::corLinha(cell.value(QStringLiteral("HABILITADO")).toInt(),
                                                   cell.value(QStringLiteral("BLOQUEADO")).toInt()));
    });
}

// The rules load first, as the combo's key comes from them. With no representatives the key is a
// null QVariant, so none is preselected. If the load throws, the combo's key and the controls are
// not updated.
void TF_TelemarketingSintegraMarchant::abre(const sales::PedidoMarchant &pedido, sales::AnexoSintegra incluiAnexo)
{
    m_regras->abre(pedido, std::move(incluiAnexo));
    lkpRepresentante->setKeyValue(m_regras->CDS_Representante.isEmpty() ? QVariant()
                                                                         : QVariant(m_regras->representante()));
    atualizaControles();
}

// Derives both states from the rules and stores none, so it has to be called again after they
// change.
void TF_TelemarketingSintegraMarchant::atualizaControles()
{
    btnConsultar->setEnabled(m_regras->consultaHabilitada());
    pnlLegenda->setEnabled(m_regras->legendaHabilitada());
}

void TF_TelemarketingSintegraMarchant::btnConsultarClick()
{
    // The legend and the counts follow whatever the check got through.
    struct Atualiza {
        // Refreshing in a destructor makes it happen even when consultar throws halfway. The
        // object needs its name, as a temporary would be destroyed before the check began.
        // atualizaControles must not throw here, since an exception leaving this destructor ends
        // the program.
        TF_TelemarketingSintegraMarchant *self;
        ~Atualiza() { self->atualizaControles(); }
    } atualiza{this};
    m_regras->consultar();
}

sales::ResultadoMarchant TF_TelemarketingSintegraMarchant::resultado() const
{
    return m_regras->resultado();
}

// The returned callable can be run repeatedly: a run copies fabrica, leaving the captured one
// intact, and builds its window on the stack. QPointer turns null if the parent is destroyed
// before a run, and the window then opens without a parent.
sales::JanelaMarchant janelaSintegraMarchant(sales::FabricaConsultaIE fabrica, QWidget *parent)
{
    return [fabrica = std::move(fabrica), pai = QPointer<QWidget>(parent)](const sales::PedidoMarchant &pedido,
                                                                        const sales::AnexoSintegra &incluiAnexo) {
        TF_TelemarketingSintegraMarchant janela(fabrica, pai.data());
        janela.abre(pedido, incluiAnexo);
        showModal(&janela);
        return janela.resultado();
    };
}

} // namespace orvex::customer
