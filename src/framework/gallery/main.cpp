// The framework gallery: a form of the family with a banded grid, footer
// sums, colour rules and data-aware controls over sample data held in memory.
#include "data/Connection.h"
#include "data/DataSet.h"
#include "framework/ActionButton.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBCheckBox.h"
#include "framework/DBDateEdit.h"
#include "framework/DBEdit.h"
#include "framework/DBLabel.h"
#include "framework/DBLookupComboBox.h"
#include "framework/DBMemo.h"
#include "framework/MessageBoxDialogs.h"
#include "framework/Modal.h"
#include "framework/TCF_Single_Form7.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace orvex;

namespace {

// One sample order. The texts are UTF-8 literals that loadData converts with fromUtf8; regiao
// holds the ID of a row in m_regioes. There is no member for the ATIVO field, which loadData fills
// with "S" itself.
struct Pedido {
    int numero;
    const char *cliente;
    const char *cidade;
    int regiao;
    double peso;
    double desconto;
    double total;
    const char *situacao;
    QDate entrega;
    const char *observacao;
};

// regiao must be one of the IDs loadData gives the regions, 1 to 3: here Campinas and Jundiaí use
// 1, Sorocaba 2 and Taubaté 3.
const Pedido pedidos[] = {
    {51021, "Mercado Bom Preço", "Campinas", 1, 1250.400, 120.00, 18430.55, "Pendente", {2024, 5, 6}, "Entregar pela manhã."},
    {51022, "Padaria Santa Luzia", "Sorocaba", 2, 85.250, 0.00, 1322.10, "Faturado", {2024, 5, 6}, ""},
    {51023, "Supermercado Irmãos Costa", "Jundiaí", 1, 3410.000, 540.90, 52210.00, "Aprovado", {2024, 5, 7}, "Cliente pede nota com pedido de compra."},
    {51024, "Empório Vila Nova", "Campinas", 1, 42.800, 0.00, 780.40, "Cancelado", {2024, 5, 7}, "Cancelado a pedido do cliente."},
    {51025, "Atacadão do Vale", "Taubaté", 3, 5120.750, 910.00, 74980.35, "Em Expedição", {2024, 5, 8}, ""},
    {51026, "Mercearia São Jorge", "Sorocaba", 2, 310.000, 15.50, 4410.00, "Incompleto", {2024, 5, 8}, "Falta condição de pagamento."},
    {51027, "Rede Economia Loja 3", "Jundiaí", 1, 980.600, 60.00, 13205.80, "Pendente", {2024, 5, 9}, ""},
    {51028, "Casa de Carnes Boi Bom", "Taubaté", 3, 655.000, 0.00, 9870.00, "Expedido", {2024, 5, 9}, ""},
    {51029, "Mini Mercado Avenida", "Campinas", 1, 120.300, 0.00, 2015.75, "Reprovado", {2024, 5, 10}, "Limite de crédito excedido."},
    {51030, "Sacolão Horta Viva", "Sorocaba", 2, 275.900, 22.00, 3650.20, "Faturado", {2024, 5, 10}, ""},
};

// Row text colour by situation, as the sales list draws it.
QColor situacaoColor(const QString &s)
{
    // The comparison is exact, accents and capitals included, so these texts must stay the same as
    // the ones in the sample rows.
    if (s == u"Pendente") return QColor(30, 144, 255);
    if (s == u"Incompleto") return Qt::red;
    if (s == u"Em Expedição") return QColor(60, 179, 113);
    if (s == u"Expedido") return QColor(0, 128, 0);
    if (s == u"Aprovado") return Qt::blue;
    if (s == u"Cancelado") return QColor(140, 0, 140);
    if (s == u"Faturado") return Qt::gray;
    if (s == u"Reprovado") return QColor(255, 111, 40);
    // An invalid colour means "no rule": the grid's colour rule tests isValid() and leaves the
    // text colour alone for a situation not listed above.
    return {};
}

// The sample form: a read-only grid above a box of bound controls, both on m_pedidos, so the box
// shows the fields of the data set's current order. m_regioes only feeds the region lookup.
class TF_Galeria : public TCF_Single_Form7 {
public:
    TF_Galeria()
        : m_pedidos(m_connection)
        , m_regioes(m_connection)
    {
        setObjectName(QStringLiteral("F_Galeria"));
        setWindowTitle(QStringLiteral("Galeria de componentes"));
        // Has to come first: the grid columns and the bound controls below refer by name to fields
        // that loadData creates.
        loadData();

        auto *novo = new ActionButton(QStringLiteral("B_Incluir"), QStringLiteral("&Incluir"),
                                      QStringLiteral("Incluir um pedido"), ToolBar1);
        // The new order goes into m_pedidos in memory, and the handler uses the form through this,
        // so it must not outlive the form.
        novo->OnClick = [this] { m_pedidos.append(); };
        addToolButton(novo);

        auto *layout = new QVBoxLayout(clientArea());
        layout->setContentsMargins(6, 6, 6, 6);

        grid = new DBBandedGrid(clientArea());
        grid->setObjectName(QStringLiteral("View_Pedidos"));
        grid->setStyles(GridStyleSheet::Default2());
        grid->setDataSet(&m_pedidos);
        grid->setReadOnly(true);
        // The three bands hold eight of the eleven fields. The other three are hidden just below
        // and reach the user through the region lookup, the check box and the memo of the detail
        // box.
        grid->addBand(QStringLiteral("Pedido"), {QStringLiteral("NUMERO"), QStringLiteral("ENTREGA"), QStringLiteral("SITUACAO")});
        grid->addBand(QStringLiteral("Cliente"), {QStringLiteral("CLIENTE"), QStringLiteral("CIDADE")});
        grid->addBand(QStringLiteral("Valores"), {QStringLiteral("PESO"), QStringLiteral("DESCONTO"), QStringLiteral("TOTAL")});
        grid->setColumnVisible(QStringLiteral("REGIAO"), false);
        grid->setColumnVisible(QStringLiteral("ATIVO"), false);
        grid->setColumnVisible(QStringLiteral("OBSERVACAO"), false);
        grid->setColumnWidth(QStringLiteral("NUMERO"), 80);
        grid->setColumnWidth(QStringLiteral("ENTREGA"), 90);
        grid->setColumnWidth(QStringLiteral("SITUACAO"), 110);
        grid->setColumnWidth(QStringLiteral("CIDADE"), 100);
        grid->setBandWidth(1, 330);
        grid->setBandWidth(2, 330);
        // The formatter replaces the plain number in the footer: the ten sample rows read "10
        // Pedidos", and a count of 0 leaves the footer blank instead of showing "0 Pedidos".
        grid->setSummary(QStringLiteral("NUMERO"), DBBandedGrid::SummaryKind::Count, {},
                         [](double n) { return n == 0 ? QString() : QString::number(n) + QStringLiteral(" Pedidos"); });
        // Each sum has the same format as its field in loadData: three decimals for the weight,
        // two for money. The sample weights add up to 12251.000 and the discounts to 1668.40.
        grid->setSummary(QStringLiteral("PESO"), DBBandedGrid::SummaryKind::Sum, QStringLiteral(",0.000"));
        grid->setSummary(QStringLiteral("DESCONTO"), DBBandedGrid::SummaryKind::Sum, QStringLiteral(",0.00"));
        grid->setSummary(QStringLiteral("TOTAL"), DBBandedGrid::SummaryKind::Sum, QStringLiteral(",0.00"));
        // The rule reads SITUACAO whatever column is being drawn, so the whole row takes the
        // colour and not just the situation cell. Selected cells return early and keep the
        // selection's own colours.
        grid->addColorRule([](const DBBandedGrid::Cell &cell, DBBandedGrid::Colors &colors) {
            if (cell.selected)
                return;
            const QColor c = situacaoColor(cell.value(QStringLiteral("SITUACAO")).toString());
            if (c.isValid())
                colors.text = c;
        });
        layout->addWidget(grid, 1);

        auto *detalhe = new QGroupBox(QStringLiteral("Pedido selecionado"), clientArea());
        auto *columns = new QHBoxLayout(detalhe);
        auto *left = new QFormLayout;
        auto *right = new QFormLayout;
        columns->addLayout(left, 1);
        columns->addLayout(right, 1);

        auto *edtCliente = new DBEdit(detalhe);
        edtCliente->setObjectName(QStringLiteral("edtCliente"));
        edtCliente->setDataSource(&m_pedidos, QStringLiteral("CLIENTE"));
        left->addRow(QStringLiteral("Cliente:"), edtCliente);
        auto *cbxRegiao = new DBLookupComboBox(detalhe);
        cbxRegiao->setObjectName(QStringLiteral("cbxRegiao"));
        // REGIAO stores the ID while the list shows DESCRICAO: an order with region 3 reads "Vale
        // do Paraíba".
        cbxRegiao->setListSource(&m_regioes, QStringLiteral("ID"), QStringLiteral("DESCRICAO"));
        cbxRegiao->setDataSource(&m_pedidos, QStringLiteral("REGIAO"));
        left->addRow(QStringLiteral("Região:"), cbxRegiao);
        auto *dtEntrega = new DBDateEdit(detalhe);
        dtEntrega->setObjectName(QStringLiteral("dtEntrega"));
        dtEntrega->setDataSource(&m_pedidos, QStringLiteral("ENTREGA"));
        left->addRow(QStringLiteral("Entrega:"), dtEntrega);
        auto *ckbAtivo = new DBCheckBox(QStringLiteral("Cliente ativo"), detalhe);
        ckbAtivo->setObjectName(QStringLiteral("ckbAtivo"));
        // ATIVO is a text field, so the two states of the box are mapped to "S" and "N". Each
        // sample row is loaded with "S" and therefore starts checked.
        ckbAtivo->setValueChecked(QStringLiteral("S"));
        ckbAtivo->setValueUnchecked(QStringLiteral("N"));
        ckbAtivo->setDataSource(&m_pedidos, QStringLiteral("ATIVO"));
        left->addRow(QString(), ckbAtivo);

        auto *lblTotal = new DBLabel(detalhe);
        lblTotal->setObjectName(QStringLiteral("lblTotal"));
        lblTotal->setDataSource(&m_pedidos, QStringLiteral("TOTAL"));
        // Works on a copy of the label's font so that only the weight changes and family and size
        // stay.
        QFont bold = lblTotal->font();
        bold.setBold(true);
        lblTotal->setFont(bold);
        right->addRow(QStringLiteral("Total:"), lblTotal);
        auto *memObservacao = new DBMemo(detalhe);
        memObservacao->setObjectName(QStringLiteral("memObservacao"));
        memObservacao->setDataSource(&m_pedidos, QStringLiteral("OBSERVACAO"));
        memObservacao->setMaximumHeight(70);
        right->addRow(QStringLiteral("Observação:"), memObservacao);
        layout->addWidget(detalhe);

        // Makes one order current after everything is bound, so the detail box opens with data in
        // it.
        m_pedidos.moveTo(2);
        resize(1000, 620);
    }

    // Public because main needs the grid's view to give it the focus before the screenshot.
    DBBandedGrid *grid;

private:
    // Defines the fields of both sets and fills them. In each set the fields are added before
    // createDataSet, and the rows are appended after it.
    void loadData()
    {
        m_regioes.addField(QStringLiteral("ID"), QMetaType(QMetaType::Int));
        m_regioes.addField(QStringLiteral("DESCRICAO"), QMetaType(QMetaType::QString));
        m_regioes.createDataSet();
        const char *regioes[] = {"Campinas e Jundiaí", "Sorocaba", "Vale do Paraíba"};
        for (int i = 0; i < 3; ++i) {
            m_regioes.append();
            // IDs count from 1 in the order of the array: "Campinas e Jundiaí" is 1, "Sorocaba" 2,
            // "Vale do Paraíba" 3. Reordering the names would change the region of the sample
            // orders.
            m_regioes.field(0).setValue(i + 1);
            m_regioes.field(1).setValue(QString::fromUtf8(regioes[i]));
            m_regioes.post();
        }

        // The order of this table matters: the rows below are stored by field index, so entry i
        // here must describe values[i] there. A new field needs an entry in both places at the
        // same position.
        const struct {
            const char *name;
            QMetaType::Type type;
            const char *label;
            const char *format;
        } fields[] = {
            {"NUMERO", QMetaType::Int, "Nº Pedido", ""},
            {"ENTREGA", QMetaType::QDateTime, "Data Entrega", "dd/mm/yyyy"},
            {"SITUACAO", QMetaType::QString, "Situação", ""},
            {"CLIENTE", QMetaType::QString, "Nome Fantasia", ""},
            {"CIDADE", QMetaType::QString, "Cidade", ""},
            {"REGIAO", QMetaType::Int, "Região", ""},
            {"PESO", QMetaType::Double, "Peso Total", ",0.000"},
            {"DESCONTO", QMetaType::Double, "Desconto", ",0.00"},
            {"TOTAL", QMetaType::Double, "Valor Total", ",0.00"},
            {"ATIVO", QMetaType::QString, "Ativo", ""},
            {"OBSERVACAO", QMetaType::QString, "Observação", ""},
        };
        for (const auto &f : fields) {
            data::Field &field = m_pedidos.addField(QString::fromLatin1(f.name), QMetaType(f.type));
            // Labels carry accents and need fromUtf8; names and formats are plain ASCII, for which
            // fromLatin1 is enough.
            field.setDisplayLabel(QString::fromUtf8(f.label));
            field.setDisplayFormat(QString::fromLatin1(f.format));
        }
        m_pedidos.createDataSet();
        // Paired with enableControls after the loop; an early return between the two would leave
        // the controls disabled.
        m_pedidos.disableControls();
        for (const Pedido &p : pedidos) {
            m_pedidos.append();
            // ENTREGA is a date-time field and the sample holds only a date, so midnight is added.
            // The eleven values follow the order of the fields table.
            const QVariant values[] = {p.numero, QDateTime(p.entrega, QTime(0, 0)), QString::fromUtf8(p.situacao),
                                       QString::fromUtf8(p.cliente), QString::fromUtf8(p.cidade), p.regiao, p.peso,
                                       p.desconto, p.total, QStringLiteral("S"), QString::fromUtf8(p.observacao)};
            for (int i = 0; i < int(std::size(values)); ++i)
                m_pedidos.field(i).setValue(values[i]);
            m_pedidos.post();
        }
        m_pedidos.enableControls();
    }

    // Declared before the two data sets, which take it in their constructors: members are built in
    // the order of declaration and destroyed in reverse, so the connection outlives both.
    data::Connection m_connection; // never opened: the sample data lives in memory
    data::DataSet m_pedidos;
    data::DataSet m_regioes;
};

} // namespace

// Opens the gallery for use, or, with --screenshot and a path, saves a picture of the form and
// ends without waiting for the user.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Set before the form exists, because a default-constructed QLocale takes the default in force
    // at that moment.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    MessageBoxDialogs::installStandard();
    QString screenshot;
    const QStringList args = app.arguments();
    // The path is the argument after the switch: with the arguments program, --screenshot, a.png,
    // at is 1 and args.at(2) is taken. A switch with nothing after it is ignored and the gallery
    // opens normally.
    const int at = int(args.indexOf(QStringLiteral("--screenshot")));
    if (at >= 0 && at + 1 < args.size())
        screenshot = args.at(at + 1);

    TF_Galeria form;
    form.show();
    if (screenshot.isEmpty())
        return showModal(&form);

    // Let the window lay itself out and paint once, then save it.
    QTimer::singleShot(0, &form, [&] {
        // Puts the focus in the grid so the picture does not depend on which control got it first.
        form.grid->view()->setFocus();
        // QPixmap::save picks the image format from the suffix of the path. An unknown suffix or a
        // path that cannot be written returns false, which becomes exit status 1.
        const bool saved = form.grab().save(screenshot);
        app.exit(saved ? 0 : 1);
    });
    // The timer's function runs only once this loop starts. It holds form and screenshot by
    // reference, which works because both live until main returns.
    return app.exec();
}
