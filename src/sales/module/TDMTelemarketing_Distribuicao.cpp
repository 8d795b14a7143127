// Distribution of a network order's items over up to 50 stores.
#include "sales/module/TDMTelemarketing.h"

#include "sales/module/FormatosExibicao.h"

#include "data/Field.h"

namespace orvex::sales {

namespace {

// Bounds the numbered columns in both statements and in the field lists below. Raising it needs
// matching CODIGO_CLIENTE_n and QUANTIDADE_n columns in PEDIDO_DISTRIBUICAO_REDE, or both
// statements fail.
constexpr int Lojas = 50;
// Must not exceed Lojas, because the aliases C1, C2 and so on are joined only up to that number.
// Store 16 therefore has NOME_FANTASIA_16 but no RAZAO_SOCIAL_16.
constexpr int LojasComRazaoSocial = 15;

// One row per item of the order (items without a distribution row come
// with empty store columns), with the stores' names and the item's weight
// and units.
QString sqlItemDistribuicaoRede()
{
    QStringList cols;
    cols << QStringLiteral("D.ID_PEDIDO_DISTRIBUICAO_REDE") << QStringLiteral("I.SEQUENCIAL_ITEM_PEDIDO");
    for (int n = 1; n <= Lojas; ++n)
        cols << QStringLiteral("D.CODIGO_CLIENTE_%1").arg(n);
    for (int n = 1; n <= LojasComRazaoSocial; ++n)
        cols << QStringLiteral("C%1.RAZAO_SOCIAL RAZAO_SOCIAL_%1").arg(n);
    // The table column is spelled with Z and the alias with S. The alias is the field name that
    // camposDistribuicaoSemGravacao builds, so the two must stay equal.
    for (int n = 1; n <= Lojas; ++n)
        cols << QStringLiteral("C%1.NOME_FANTAZIA NOME_FANTASIA_%1").arg(n);
    QStringList soma;
    for (int n = 1; n <= Lojas; ++n) {
        cols << QStringLiteral("D.QUANTIDADE_%1").arg(n);
        // Each term needs its own NVL, since one null would make the whole sum null: 10, null and
        // 5 add up to 15. An item without a distribution row totals 0.
        soma << QStringLiteral("NVL(D.QUANTIDADE_%1, 0)").arg(n);
    }
    cols << soma.join(QStringLiteral(" + ")) + QStringLiteral(" TOTAL_DISTRIBUIDO");
    // For an item not yet shipped, 10 units with no average weight and a net weight of 2.5 give
    // PESO_ITEM 25. A weight item of 12 at 5 per unit gives QUANTIDADE_ITEM 2.4, while 3 at 5
    // gives 0.6 and falls to the minimum of 1. A null or zero unit weight also ends in 1, because
    // NULLIF turns the ratio into null before anything is divided.
    cols << QStringLiteral("PR.CODIGO_PRODUTO") << QStringLiteral("PR.DESCRICAO")
         << QStringLiteral(
                "CASE WHEN I.EXPEDIDO = 1 THEN NVL(NULLIF(I.QUANTIDADE_PESO, 0), I.QUANTIDADE)"
                " WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * NVL(I.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))"
                " ELSE NVL(I.QUANTIDADE, 0) END PESO_ITEM")
         << QStringLiteral(
                "CASE WHEN I.EXPEDIDO = 1 THEN NVL(NULLIF(I.QUANTIDADE_EXPEDIDO, 0), I.QUANTIDADE)"
                " WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(I.QUANTIDADE, 1)"
                " WHEN I.QUANTIDADE / NULLIF(NVL(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO), 0) >= 1"
                " THEN I.QUANTIDADE / NVL(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO)"
                " ELSE 1 END QUANTIDADE_ITEM")
         << QStringLiteral("I.QUANTIDADE")
         << QStringLiteral("CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN 'UN' ELSE 'KG' END TIPO_UNIDADE_MEDIDA");

    QString sql = QStringLiteral("SELECT /*PROG# 7526*/ ") + cols.join(QStringLiteral(", "))
        + QStringLiteral(" FROM ORVEX_VEN.ITEM_PEDIDO I"
                         " JOIN ORVEX_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
                         " LEFT JOIN ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE D ON D.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO");
    // Outer joins keep the item when a store column is empty; an inner join would drop it unless
    // all the store columns were filled.
    for (int n = 1; n <= Lojas; ++n)
        sql += QStringLiteral(" LEFT JOIN ORVEX_FIN.CLIENTE C%1 ON C%1.CODIGO_CLIENTE = D.CODIGO_CLIENTE_%1").arg(n);
    sql += QStringLiteral(" WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ORDER BY PR.DESCRICAO, I.SEQUENCIAL_ITEM_PEDIDO");
    return sql;
}

// Every (store, column) pair the order occupies: for each column, the store
// of the first distribution row of the order that fills it.
QString sqlLocalizaColuna()
{
    QStringList ramos;
    // arg(n) replaces each %1 in the branch, so the column read and the COLUNA number stay
    // together. Store 100 in column 1 and store 300 in column 3 give (100, 1) and (300, 3); the
    // empty column 2 yields a null that the outer WHERE removes.
    for (int n = 1; n <= Lojas; ++n)
        ramos << QStringLiteral(
                     "SELECT (SELECT D.CODIGO_CLIENTE_%1 FROM ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE D"
                     " JOIN ORVEX_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = D.SEQUENCIAL_ITEM_PEDIDO"
                     " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND D.CODIGO_CLIENTE_%1 IS NOT NULL"
                     " ORDER BY D.ID_PEDIDO_DISTRIBUICAO_REDE LIMIT 1) CODIGO_CLIENTE, %1 COLUNA")
                     .arg(n);
    return QStringLiteral("SELECT /*PROG# 7526*/ CLA.CODIGO_CLIENTE, CLA.COLUNA FROM (")
        + ramos.join(QStringLiteral(" UNION ALL "))
        + QStringLiteral(") CLA WHERE CLA.CODIGO_CLIENTE IS NOT NULL ORDER BY CLA.COLUNA");
}

QStringList camposDistribuicaoSemGravacao()
{
    QStringList campos{QStringLiteral("CODIGO_PRODUTO")};
    for (int n = 1; n <= Lojas; ++n)
        campos << QStringLiteral("NOME_FANTASIA_%1").arg(n);
    return campos;
}

} // namespace

void TDMTelemarketing::setUpDistribuicao()
{
    using Event = data::DataSet::Event;
    CDS_ItemDistribuicaoRede.setSql(sqlItemDistribuicaoRede());
    CDS_ItemDistribuicaoRede.setHandler(Event::AfterOpen, [this](data::DataSet &ds) {
        marcaChave(ds);
        SetFlagField(ds, camposDistribuicaoSemGravacao(), {});
        formatos(ds, {QStringLiteral("TOTAL_DISTRIBUIDO"), QStringLiteral("PESO_ITEM")}, QStringLiteral("###,###0.000"));
        formatos(ds, {QStringLiteral("QUANTIDADE_ITEM")}, QStringLiteral("###,###0"));
        QStringList lojas;
        for (int n = 1; n <= Lojas; ++n)
            lojas << QStringLiteral("QUANTIDADE_%1").arg(n);
        // The quantity fields are numbered like the columns of the statement, so this list follows
        // Lojas as well.
        formatos(ds, lojas, QStringLiteral(",0.000"));
    });
    CDS_ItemDistribuicaoRede.setHandler(Event::BeforePost, [this](data::DataSet &ds) {
        forward(ds, [&](TelemarketingOwner &o) { o.CDS_ItemDistribuicaoRedeBeforePost(ds); });
    });
    Q_LocalizaColuna.setSql(sqlLocalizaColuna());
}

} // namespace orvex::sales
