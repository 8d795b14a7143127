/*
 * Reads the bars of a client's three charts from the data module's queries. The queries take their
 * clients and days from key lists kept in the database, so both lists must be filled before a
 * chart is read. Client and company are asked for through callbacks at each use, so a change on
 * the screen counts from the next call on.
 */
#include "sales/client/ConsultaGraficosCliente.h"

#include "sales/module/TDMTelemarketing.h"
#include "data/Field.h"
#include "db/SharedRoutines.h"

#include <algorithm>

namespace orvex::sales {

namespace {

// Reopens `ds` with the company and reads its rows as bars, at most
// `maximo` of them (no limit when negative).
DadosGrafico leBarras(data::DataSet &ds, double codigoEmpresa, const QString &rotulo, const QString &valor,
                      int maximo = -1)
{
    ds.close();
    ds.setParam(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
    ds.open();
    DadosGrafico dados;
    // The fields are fetched once and read again on each row, as they follow the dataset's cursor.
    const data::Field &campoRotulo = ds.field(rotulo);
    const data::Field &campoValor = ds.field(valor);
    // With a limit of 20, reading stops after the twentieth bar even if rows remain, so the
    // query's order decides which ones are kept. A null value becomes a bar of 0 and keeps its
    // label.
    for (ds.first(); !ds.eof() && (maximo < 0 || dados.barras.size() < maximo); ds.next())
        dados.barras.append({campoRotulo.asString(), campoValor.isNull() ? 0.0 : campoValor.asDouble()});
    return dados;
}

} // namespace

const QString ConsultaGraficosCliente::MensagemCarregando = QStringLiteral("Aguarde carregando dados...");
const QString ConsultaGraficosCliente::MensagemSemFaturamento = QStringLiteral("Cliente sem pedidos faturados...");

bool DadosGrafico::temValorPositivo() const
{
    return std::any_of(barras.cbegin(), barras.cend(), [](const BarraGrafico &b) { return b.valor > 0; });
}

ConsultaGraficosCliente::ConsultaGraficosCliente(TDMTelemarketing &dm, std::function<ClientesGraficos()> clientes,
                                                 std::function<double()> codigoEmpresa)
    : m_dm(dm)
    , m_clientes(std::move(clientes))
    , m_codigoEmpresa(std::move(codigoEmpresa))
{
}

// The lambdas hold their own copies, so this form always answers with the values given here.
ConsultaGraficosCliente::ConsultaGraficosCliente(TDMTelemarketing &dm, const ClientesGraficos &clientes,
                                                 double codigoEmpresa)
    : ConsultaGraficosCliente(dm, [clientes] { return clientes; }, [codigoEmpresa] { return codigoEmpresa; })
{
}

ClientesGraficos ConsultaGraficosCliente::clientes() const
{
    return m_clientes ? m_clientes() : ClientesGraficos{};
}

double ConsultaGraficosCliente::codigoEmpresa() const
{
    return m_codigoEmpresa ? m_codigoEmpresa() : 0;
}

void ConsultaGraficosCliente::preencheClientes()
{
    const ClientesGraficos c = clientes();
    // Cleared first, so clients of an earlier fill do not mix with the new ones.
    db::LimpaClausulaIn(ChaveClientes);
    // A head-office CNPJ made only of blanks counts as none.
    if (!c.cgcMatriz.trimmed().isEmpty() && !c.somenteCliente) {
        data::DataSet &grupo = m_dm.Q_MatrizFilial;
        grupo.close();
        grupo.setParam(QStringLiteral("CGC"), c.cgc);
        grupo.setParam(QStringLiteral("CGC_MATRIZ"), c.cgcMatriz);
        grupo.open();
        const data::Field &codigo = grupo.field(QStringLiteral("CODIGO_CLIENTE"));
        // If the group query returns no rows, the key stays empty; the client itself is not added
        // separately.
        for (grupo.first(); !grupo.eof(); grupo.next())
            db::InsereClausulaIn(ChaveClientes, codigo.asDouble());
    } else {
        db::InsereClausulaIn(ChaveClientes, c.codigoCliente);
    }
}

void ConsultaGraficosCliente::preencheDias()
{
    m_dm.Q_ClausulaInGraficos();
}

DadosGrafico ConsultaGraficosCliente::faturamentoMes()
{
    return leBarras(m_dm.Q_GraficoFaturamento, codigoEmpresa(), QStringLiteral("DESCRICAO"), QStringLiteral("VALOR"));
}

DadosGrafico ConsultaGraficosCliente::pesoMes()
{
    return leBarras(m_dm.Q_GraficoProdutoMes, codigoEmpresa(), QStringLiteral("DESCRICAO"), QStringLiteral("VALOR"));
}

DadosGrafico ConsultaGraficosCliente::produtos()
{
    return leBarras(m_dm.Q_GraficoProdutos, codigoEmpresa(), QStringLiteral("DESCRICAO_GRAFICO"),
                    QStringLiteral("PESO_GRAFICO"), MaximoProdutos);
}

} // namespace orvex::sales
