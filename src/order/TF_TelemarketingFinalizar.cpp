/*
 * Asks the agent for occurrence type, notes, contact, phone and schedule, either to finalize or
 * just to register an occurrence, and hands the answers to m_regras. executa and mostraRegistro
 * both go through preparaUso, because FormShow reads the context stored there when it loads the
 * lists. The current row of CDS_Ocorrencia is shared state: the lookup lists that set, and the
 * schedule group, the colours and resposta depend on its current type. Only an OK that m_regras
 * accepts sets finalizar, which is what executa returns.
 */
#include "TF_TelemarketingFinalizar.h"

#include "framework/ActionButton.h"
#include "framework/BusyCursor.h"
#include "framework/DBDateEdit.h"
#include "framework/DBLookupComboBox.h"
#include "framework/DBTimeEdit.h"
#include "framework/Guard.h"
#include "framework/Modal.h"
#include "sales/order/LinkPagamentoCartao.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QValidator>
#include <QWindow>

namespace orvex::order {

namespace {

using sales::AgendamentoOcorrencia;
using sales::DadosFinalizar;
using sales::FinalizarOcorrencia;

// Fixed width of the window in pixels. The phone list takes half of it, 235, as its minimum width.
constexpr int LarguraJanela = 470;

// The contact is kept in capitals as it is typed.
class Maiusculas : public QValidator {
public:
    using QValidator::QValidator;
    // Changes the text in place and accepts whatever it gets, so no input is refused; only the
    // case changes.
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// The notes: plain Enter moves on in the forms of the family, Ctrl+Enter
// breaks the line, Tab leaves.
class Observacoes : public QPlainTextEdit {
public:
    explicit Observacoes(QWidget *parent) : QPlainTextEdit(parent) { setTabChangesFocus(true); }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Covers the main and the keypad Enter. It is enough that Ctrl is among the modifiers, so
        // Ctrl+Shift+Enter breaks the line too.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && (event->modifiers() & Qt::ControlModifier)) {
            insertPlainText(QStringLiteral("\n"));
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
};

// Base is the background role of entry fields; the rest of the widget's palette is kept.
void pinta(QWidget *w, const QColor &cor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, cor);
    w->setPalette(p);
}

// The buddy makes the label's "&" letter a shortcut to the field: Alt+R on "Oco&rrência" moves the
// focus to the lookup.
QLabel *rotulo(const QString &texto, QWidget *buddy, QWidget *parent)
{
    auto *l = new QLabel(texto, parent);
    l->setBuddy(buddy);
    return l;
}

} // namespace

TF_TelemarketingFinalizar::TF_TelemarketingFinalizar(data::Connection &connection, QWidget *parent)
    : TCF_Dialog_Form7(parent)
    , CDS_Ocorrencia(connection)
    , m_dados(connection)
    , m_regras(connection)
{
    setObjectName(QStringLiteral("F_TelemarketingFinalizar"));
    setWindowTitle(QStringLiteral("Finalizar"));

    // The default way to create the payment link, kept in a member so that it can be replaced. It
    // holds the connection by reference, so the connection must outlive the window.
    criaLinkPagamento = [&connection](double sequencialPedido) {
        sales::LinkPagamentoCartao(connection).criaLinkPagamento(sequencialPedido);
    };
    // The rules call this wrapper, which looks at the member only when it runs: a function
    // assigned later is the one used, and an empty one means that no link is created.
    m_regras.criaLinkPagamento = [this](double sequencialPedido) {
        if (!criaLinkPagamento)
            return;
        BusyCursor ocupado; // the checkout service answers over the network
        criaLinkPagamento(sequencialPedido);
    };

    QWidget *area = clientArea();
    auto *grade = new QGridLayout(area);
    grade->setContentsMargins(8, 6, 8, 6);
    grade->setVerticalSpacing(4);
    // Current row of the layout. A label and its field share one value, and the last widget of the
    // row advances it, so an added entry must increment it exactly once.
    int linha = 0;

    DBLookupComboBox1 = new DBLookupComboBox(area);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setListSource(&CDS_Ocorrencia, QStringLiteral("ID_TIPO_OCORRENCIA"), QStringLiteral("DESCRICAO"));
    lblOcorrencia = rotulo(QStringLiteral("Oco&rrência"), DBLookupComboBox1, area);
    lblOcorrencia->setObjectName(QStringLiteral("lblOcorrencia"));
    grade->addWidget(lblOcorrencia, linha, 0);
    grade->addWidget(DBLookupComboBox1, linha++, 1);

    MemoObservacao = new Observacoes(area);
    MemoObservacao->setObjectName(QStringLiteral("MemoObservacao"));
    lblObservacao = rotulo(QStringLiteral("O&bservações"), MemoObservacao, area);
    lblObservacao->setObjectName(QStringLiteral("lblObservacao"));
    grade->addWidget(lblObservacao, linha, 0, Qt::AlignTop);
    grade->addWidget(MemoObservacao, linha, 1);
    // Gives the spare height to the notes; the other rows keep their natural size.
    grade->setRowStretch(linha++, 1);

    GroupChamada = new QGroupBox(QStringLiteral("Chamada"), area);
    GroupChamada->setObjectName(QStringLiteral("GroupChamada"));
    rbAtiva = new QRadioButton(QStringLiteral("A&tiva"), GroupChamada);
    rbAtiva->setObjectName(QStringLiteral("rbAtiva"));
    rbPassiva = new QRadioButton(QStringLiteral("&Passiva"), GroupChamada);
    rbPassiva->setObjectName(QStringLiteral("rbPassiva"));
    // Set once here and not reset by FormShow, so the agent's last choice is still there when the
    // same window opens again.
    rbPassiva->setChecked(true);
    auto *chamada = new QHBoxLayout(GroupChamada);
    chamada->setContentsMargins(8, 2, 8, 2);
    chamada->addWidget(rbAtiva);
    chamada->addWidget(rbPassiva);
    chamada->addStretch(1);
    grade->addWidget(GroupChamada, linha++, 0, 1, 2);

    GroupAgendamento = new QGroupBox(QStringLiteral("Agendamento"), area);
    GroupAgendamento->setObjectName(QStringLiteral("GroupAgendamento"));
    edtData = new DBDateEdit(GroupAgendamento);
    edtData->setObjectName(QStringLiteral("edtData"));
    edtHora = new DBTimeEdit(GroupAgendamento);
    edtHora->setObjectName(QStringLiteral("edtHora"));
    edtHora->setAccessibleName(QStringLiteral("Hora"));
    lblData = rotulo(QStringLiteral("&Data"), edtData, GroupAgendamento);
    lblData->setObjectName(QStringLiteral("lblData"));
    auto *agenda = new QHBoxLayout(GroupAgendamento);
    agenda->setContentsMargins(8, 2, 8, 2);
    agenda->addWidget(lblData);
    agenda->addWidget(edtData);
    agenda->addWidget(edtHora);
    agenda->addStretch(1);
    grade->addWidget(GroupAgendamento, linha++, 0, 1, 2);

    cbContato = new QComboBox(area);
    cbContato->setObjectName(QStringLiteral("cbContato"));
    cbContato->setEditable(true);
    // Text typed by the agent stays in the edit and is not added to the client's list.
    cbContato->setInsertPolicy(QComboBox::NoInsert);
    cbContato->setValidator(new Maiusculas(cbContato));
    lblContato = rotulo(QStringLiteral("Co&ntato"), cbContato, area);
    lblContato->setObjectName(QStringLiteral("lblContato"));
    grade->addWidget(lblContato, linha, 0);
    grade->addWidget(cbContato, linha++, 1);

    // An editable lookup: the phones of the client in two columns, or any
    // number typed.
    cbTelefone = new QComboBox(area);
    cbTelefone->setObjectName(QStringLiteral("cbTelefone"));
    cbTelefone->setEditable(true);
    cbTelefone->setInsertPolicy(QComboBox::NoInsert);
    auto *telefones = new QStandardItemModel(0, 2, cbTelefone);
    telefones->setHorizontalHeaderLabels({QStringLiteral("Telefone"), QStringLiteral("Tipo")});
    cbTelefone->setModel(telefones);
    auto *vista = new QTableView(cbTelefone);
    vista->setSelectionBehavior(QAbstractItemView::SelectRows);
    vista->verticalHeader()->hide();
    vista->horizontalHeader()->setStretchLastSection(true);
    vista->setMinimumWidth(LarguraJanela / 2);
    cbTelefone->setView(vista);
    // Column 0 is what lands in the edit when a row is picked; the type in column 1 is there only
    // to help the agent choose.
    cbTelefone->setModelColumn(0);
    lblTelefone = rotulo(QStringLiteral("T&elefone"), cbTelefone, area);
    lblTelefone->setObjectName(QStringLiteral("lblTelefone"));
    grade->addWidget(lblTelefone, linha, 0);
    grade->addWidget(cbTelefone, linha++, 1);

    PanelFinalizarSemFechar = new QFrame(area);
    PanelFinalizarSemFechar->setObjectName(QStringLiteral("PanelFinalizarSemFechar"));
    ckFinalizarSemFecharPedido = new QCheckBox(QStringLiteral("&Finalizar Venda sem Fechar Pedido"), PanelFinalizarSemFechar);
    ckFinalizarSemFecharPedido->setObjectName(QStringLiteral("ckFinalizarSemFecharPedido"));
    auto *painel = new QHBoxLayout(PanelFinalizarSemFechar);
    painel->setContentsMargins(0, 0, 0, 0);
    painel->addWidget(ckFinalizarSemFecharPedido);
    // Hidden until FormShow asks m_regras whether this context offers the option.
    PanelFinalizarSemFechar->setVisible(false);
    grade->addWidget(PanelFinalizarSemFechar, linha++, 0, 1, 2);

    // The order of the entries, then the tool bar's buttons.
    QWidget *ordem[] = {DBLookupComboBox1, MemoObservacao, rbAtiva, rbPassiva, edtData, edtHora,
                        cbContato, cbTelefone, ckFinalizarSemFecharPedido, B_OK, B_Cancela};
    // Links each entry to the next, so eleven entries take ten calls; the bound i + 1 keeps the
    // last pair inside the array.
    for (size_t i = 0; i + 1 < std::size(ordem); ++i)
        setTabOrder(ordem[i], ordem[i + 1]);
    // The buttons take focus by Tab but not by a click. A click on OK therefore leaves the focus
    // in the entry being typed, which is why B_OKClick interprets the date and time itself.
    B_OK->setFocusPolicy(Qt::TabFocus);
    B_Cancela->setFocusPolicy(Qt::TabFocus);

    B_OK->OnClick = [this] { B_OKClick(); };
    B_Cancela->OnClick = [this] { B_CancelaClick(); };
    connect(DBLookupComboBox1, &DBLookupComboBox::keyChosen, this,
            [this] { guarded([this] { DBLookupComboBox1CloseUp(); }); });

    // Also gives the window its first fixed size, the one without the schedule group.
    mostraAgendamento(false);
}

TF_TelemarketingFinalizar::~TF_TelemarketingFinalizar()
{
    // The child widgets are deleted by the QWidget base destructor, after the members of this
    // class are gone. The lookup has to let go of CDS_Ocorrencia here, while the set still exists.
    DBLookupComboBox1->setListSource(nullptr, QString(), QString());
    CDS_Ocorrencia.close();
}

int TF_TelemarketingFinalizar::alturaSemAgendamento() const
{
    // Uses the size hint and not the current height, so the result does not depend on whether the
    // group is showing at the moment.
    return AlturaComAgendamento - GroupAgendamento->sizeHint().height();
}

// Starts each use from "not confirmed": without this reset, a window closed by other means could
// still report the OK of the previous use.
void TF_TelemarketingFinalizar::preparaUso(const FinalizarOcorrencia::Contexto &contexto)
{
    m_regras.contexto = contexto;
    finalizar = false;
    setResult(QDialog::Rejected);
}

// Shows the window and waits for it; true only when the agent confirmed and the rules accepted. If
// it is already open it is just brought to the front, and its context stays untouched.
bool TF_TelemarketingFinalizar::executa(const FinalizarOcorrencia::Contexto &contexto)
{
    if (isVisible()) {
        raise();
        activateWindow();
        return false;
    }
    preparaUso(contexto);
    showModal(this);
    return finalizar;
}

// Opens the window only to register an occurrence and returns at once, without waiting for an
// answer. The context is copied so that finalizar can be turned off without changing the caller's.
void TF_TelemarketingFinalizar::mostraRegistro(const FinalizarOcorrencia::Contexto &contexto)
{
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    FinalizarOcorrencia::Contexto registro = contexto;
    registro.finalizar = false;
    preparaUso(registro);
    setModal(false);
    // Beside a modal window (the call screen) it would be blocked unless that
    // window is its transient parent.
    winId();
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != this) {
        // windowHandle() is null until the native window exists, hence the winId() call above.
        // Both handles are checked, because the modal window may have none.
        if (QWindow *w = windowHandle(); w && modal->window()->windowHandle())
            w->setTransientParent(modal->window()->windowHandle());
    }
    show();
}

bool TF_TelemarketingFinalizar::aberto() const
{
    return isVisible();
}

// Each showing starts afresh: texts and lists are loaded for the client of the context, then the
// occurrence types are opened, and only then can tipoAtual tell which type is current.
void TF_TelemarketingFinalizar::FormShow()
{
    raise();
    activateWindow();
    const FinalizarOcorrencia::Contexto &c = m_regras.contexto;
    inicializa_formulario();
    setWindowTitle(c.finalizar ? QStringLiteral("Finalizar") : QStringLiteral("Registrar Ocorrência"));
    PanelFinalizarSemFechar->setVisible(m_regras.ofereceFinalizarSemFecharPedido());
    for (QWidget *w : {static_cast<QWidget *>(DBLookupComboBox1), static_cast<QWidget *>(MemoObservacao)}) {
        w->setEnabled(true);
        pinta(w, Qt::white);
    }

    m_dados.abreOcorrencias(CDS_Ocorrencia, c.finalizar, c.ocorrenciaCancelamento);
    const DadosFinalizar::TipoOcorrencia tipo = DadosFinalizar::tipoAtual(CDS_Ocorrencia);
    // An id of 0 means that there is no type: the lookup gets a null key and stays blank, and
    // resposta then fills in no type.
    DBLookupComboBox1->setKeyValue(tipo.id != 0 ? QVariant(tipo.id) : QVariant());
    aplicaAgendamento(AgendamentoOcorrencia::aoMostrar(tipo));
    DBLookupComboBox1->setFocus(Qt::OtherFocusReason);
}

void TF_TelemarketingFinalizar::inicializa_formulario()
{
    const double cliente = m_regras.contexto.codigoCliente;
    QStringList contatos = m_dados.contatos(cliente);
    for (QString &nome : contatos)
        nome = nome.toUpper();
    cbContato->clear();
    cbContato->addItems(contatos);
    // Adding items to an empty combo box selects the first one. Index -1 and an empty text undo
    // that, so a contact is sent only if the agent chose or typed it.
    cbContato->setCurrentIndex(-1);
    cbContato->setEditText(QString());

    // The cast relies on the constructor having installed a QStandardItemModel in this combo box.
    auto *telefones = static_cast<QStandardItemModel *>(cbTelefone->model());
    // Removes only the rows; clear() would drop the column headers as well.
    telefones->removeRows(0, telefones->rowCount());
    for (const DadosFinalizar::Telefone &t : m_dados.telefones(cliente))
        telefones->appendRow({new QStandardItem(t.telefone), new QStandardItem(t.tipo)});
    cbTelefone->setCurrentIndex(-1);
    cbTelefone->setEditText(QString());

    MemoObservacao->clear();
    ckFinalizarSemFecharPedido->setChecked(false);
}

// Runs when the agent picks a type, whereas FormShow applies the type found on opening; the two
// ask AgendamentoOcorrencia through different functions.
void TF_TelemarketingFinalizar::DBLookupComboBox1CloseUp()
{
    // Choosing another type keeps what the agent already typed.
    const bool escolhido = DBLookupComboBox1->isEnabled() && !DBLookupComboBox1->keyValue().isNull();
    aplicaAgendamento(AgendamentoOcorrencia::aoEscolher(DadosFinalizar::tipoAtual(CDS_Ocorrencia), escolhido));
}

void TF_TelemarketingFinalizar::aplicaAgendamento(const AgendamentoOcorrencia &agendamento)
{
    // The proposal comes before mostraDataAgendamento, which reads the date from the current row
    // of CDS_Ocorrencia; in the other order the entries would show the date from before the
    // proposal.
    if (agendamento.propoeData)
        m_dados.propoeDataAgendamento(CDS_Ocorrencia, m_regras.contexto.codigoCliente);
    pintaContato(agendamento.contatoDestacado);
    mostraAgendamento(agendamento.grupoVisivel);
    mostraDataAgendamento();
}

void TF_TelemarketingFinalizar::mostraAgendamento(bool visivel)
{
    GroupAgendamento->setVisible(visivel);
    // The size is fixed, so it has to be set again whenever the group appears or disappears.
    setFixedSize(LarguraJanela, visivel ? AlturaComAgendamento : alturaSemAgendamento());
}

// White marks the contact and phone as wanted; otherwise they blend into the window's background.
// This is only a colour: both stay enabled and can be filled in either way.
void TF_TelemarketingFinalizar::pintaContato(bool branco)
{
    const QColor cor = branco ? QColor(Qt::white) : palette().color(QPalette::Window);
    for (QWidget *w : {cbContato, cbTelefone}) {
        w->setEnabled(true);
        pinta(w, cor);
    }
}

void TF_TelemarketingFinalizar::mostraDataAgendamento()
{
    const AgendamentoOcorrencia::Entradas e =
        AgendamentoOcorrencia::entradas(DadosFinalizar::tipoAtual(CDS_Ocorrencia).data);
    // A date edit always holds some date, so a missing day is represented by the minimum one.
    edtData->setDate(e.dia.isValid() ? e.dia : edtData->minimumDate()); // the blank date
    edtHora->setTime(e.hora);
}

// Gathers the answers without changing anything. The type is copied only when the lookup has a
// key, since the data set can have a current row while the lookup is blank.
FinalizarOcorrencia::Resposta TF_TelemarketingFinalizar::resposta() const
{
    FinalizarOcorrencia::Resposta r;
    const DadosFinalizar::TipoOcorrencia tipo = DadosFinalizar::tipoAtual(CDS_Ocorrencia);
    if (!DBLookupComboBox1->keyValue().isNull()) {
        r.idTipoOcorrencia = tipo.id;
        r.ocorrenciaVenda = tipo.ocorrenciaVenda;
    }
    r.observacao = MemoObservacao->toPlainText();
    r.dataAgenda = AgendamentoOcorrencia::dataAgenda(edtData->value(), edtHora->time());
    // Capitals are applied again here, so the result does not rest on the validator alone.
    r.contato = cbContato->currentText().toUpper();
    r.telefone = cbTelefone->currentText();
    r.chamadaAtiva = rbAtiva->isChecked();
    r.finalizarSemFecharPedido = ckFinalizarSemFecharPedido->isChecked();
    return r;
}

// Closing comes last: if the rules decline or throw, finalizar stays false and the window remains
// open with what was typed.
void TF_TelemarketingFinalizar::B_OKClick()
{
    guarded([this] {
        // A date or time still being typed counts as typed.
        edtData->interpretText();
        // Turns the typed text into the value that resposta reads; normally that happens when the
        // field loses the focus, which Enter or a click on OK does not cause.
        edtHora->interpretText();
        BusyCursor::untilIdle();
        if (!m_regras.B_OKClick(resposta()))
            return; // a question declined: the agent goes on in the window
        finalizar = true;
        accept();
    });
}

void TF_TelemarketingFinalizar::B_CancelaClick()
{
    finalizar = false;
    reject();
}

bool TF_TelemarketingFinalizar::FormKeyPress(QKeyEvent *event)
{
    // The keypad's Enter carries KeypadModifier, so that flag is masked out to make it count as
    // plain. With Ctrl, Shift or Alt held, the key goes on to the base class.
    const bool semModificador = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (event->key() == Qt::Key_Escape && semModificador) {
        B_CancelaClick();
        return true;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && semModificador) {
        QWidget *w = focusWidget();
        if (w == MemoObservacao)
            return TCF_Dialog_Form7::FormKeyPress(event); // the notes move on
        // Enter on a focused button runs that button, so on Cancel it cancels instead of
        // confirming.
        if (auto *botao = qobject_cast<ActionButton *>(w)) {
            botao->runClick();
            return true;
        }
        // In the remaining entries, or with no focused widget, plain Enter confirms the whole
        // window.
        B_OKClick();
        return true;
    }
    return TCF_Dialog_Form7::FormKeyPress(event);
}

} // namespace orvex::order
