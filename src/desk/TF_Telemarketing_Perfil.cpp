// The desk's "&Perfil do Cliente".
#include "PainelMinhasVendas.h"
#include "TF_Telemarketing.h"

#include "data/DataSet.h"
#include "data/Field.h"
#include "db/SharedRoutines.h"
#include "framework/DBBandedGrid.h"
#include "profile/TF_TelemarketingPerfilCliente.h"

#include <QTabWidget>
#include <memory>

namespace orvex::desk {

namespace {

// Puts the cursor of the grid's dataset on the row the agent sees; false
// when the grid shows no row.
bool linhaVisivel(DBBandedGrid *grade, data::DataSet &dados)
{
    // The count is of the grid's rows, after its column filters, so a dataset that has rows can
    // still give false here.
    if (!dados.isActive() || grade->rowCount() == 0)
        return false;
    // Both calls give dataset rows, which is what recNo() is compared with below. Without a
    // current cell the first row in the grid's order is taken.
    const int linha = grade->currentRow() >= 0 ? grade->currentRow() : grade->dataSetRow(0);
    if (dados.recNo() != linha)
        dados.moveTo(linha);
    return !dados.isEmpty();
}

} // namespace

// Reads the client from the grid of the tab in front; the two datasets name the client's CGC field
// differently.
void TF_Telemarketing::B_PerfilClienteClick()
{
    const bool vendas = PageControl1->currentWidget() == TabMinhasVendas;
    data::DataSet &dados = vendas ? pnlMinhasVendas->CDS_MinhasVendas : CDS_Telemarketing;
    DBBandedGrid *grade = vendas ? pnlMinhasVendas->View_MinhasVendas : cxGrid2DBBandedTableView1;
    if (!linhaVisivel(grade, dados))
        return;
    const double cliente = dados.field(QStringLiteral("CODIGO_CLIENTE")).asDouble();
    const QString cnpj = dados.field(vendas ? QStringLiteral("CGC_CLIENTE") : QStringLiteral("CGC")).asString();
    const QString cnpjMatriz = dados.field(QStringLiteral("CGC_MATRIZ")).asString();
    codigo_cliente = cliente;
    cgc_matriz = cnpjMatriz;

    // The pointer destroys the screen when the method returns or the call throws, instead of
    // leaving it to its parent.
    auto tela = std::make_unique<profile::TF_TelemarketingPerfilCliente>(this);
    tela->carregaTelemarketingPerfilCliente(cliente, 10, db::EmpresaAtual(), cnpj, cnpjMatriz);
}

} // namespace orvex::desk
