// The credit request's rules without a window: the new row, its writing
// and discarding, the captions by person type and the credit situation.
#include "SolicitacaoCreditoFixture.h"

#include "data/DataSet.h"
#include "data/Field.h"
#include "sales/client/SolicitacaoCredito.h"

namespace orvex::test {
namespace {

using sales::SolicitacaoCredito;

QVariant campo(const data::DataSet &ds, const char *nome)
{
    // Gives the stored value, not the display text, so a null can be told from an empty text and
    // the CGC comes without its mask.
    return ds.field(QString::fromLatin1(nome)).value();
}

TEST_F(SolicitacaoCreditoTest, NewRequestCarriesItsDefaultsAndTheClientsData)
{
    // An earlier request of the client is not part of the new one.
    db.exec(QStringLiteral("INSERT INTO orvex_fin.limite_solicitacao (id_limite_solicitacao, codigo_cliente, situacao)"
                           " VALUES (1, 601, 'A')"));
    SolicitacaoCredito s;
    s.dadosCliente(601);
    const data::DataSet &ds = s.CDS_SolicitarCredito;
    // Filling in the client's data also starts the request: the dataset is left inserting, with
    // the new row alone in it.
    EXPECT_EQ(ds.state(), data::DataSet::State::Insert);
    EXPECT_EQ(ds.recordCount(), 1);
    // The fixture sets the sequence to 700, so the first key taken is 701. The earlier request got
    // its id 1 by hand and used none.
    EXPECT_EQ(campo(ds, "ID_LIMITE_SOLICITACAO").toDouble(), 701.0);
    EXPECT_EQ(campo(ds, "CODIGO_CLIENTE").toDouble(), 601.0);
    // The date is that of the server clock set by the fixture, not of the machine running the
    // test.
    EXPECT_EQ(campo(ds, "DATA").toDateTime(), QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
    EXPECT_EQ(campo(ds, "USUARIO").toString(), u"TESTE");
    EXPECT_EQ(campo(ds, "SITUACAO").toString(), u"P");
    EXPECT_EQ(campo(ds, "ORIGEM").toString(), u"TE");
    EXPECT_EQ(campo(ds, "INFO_SITUACAO").toString(), u"Pendente");
    EXPECT_EQ(campo(ds, "CGC").toString(), u"11222333000181");
    EXPECT_EQ(campo(ds, "RAZAO_SOCIAL").toString(), u"Matriz Alimentos Ltda");
    EXPECT_EQ(campo(ds, "NOME_FANTAZIA").toString(), u"Matriz");
    EXPECT_TRUE(campo(ds, "DATA_SITUACAO").isNull());
    EXPECT_EQ(solicitacoes(), 1); // nothing written before the save
}

struct CasoGravacao {
    // A variant, so that a case can leave the value null, which a plain number could not express.
    QVariant valor;
    QString motivo;
    const char *valorGravado;  // as the table holds it ("" for NULL)
    const char *motivoGravado;
};

TEST_F(SolicitacaoCreditoTest, SavingWritesOneRowAsTyped)
{
    // No rule guards the save: empty and negative values and an empty reason
    // are written as they are; a reason is text, whatever it holds.
    const CasoGravacao casos[] = {
        {15000.5, QStringLiteral("Cliente abriu duas lojas"), "15000.50", "Cliente abriu duas lojas"},
        {-10.0, QString(), "-10.00", ""},
        {QVariant(), QStringLiteral("O'Brien; DROP TABLE orvex_fin.cliente; -- \"fim\""), "",
         "O'Brien; DROP TABLE orvex_fin.cliente; -- \"fim\""},
    };
    // Each turn takes one key from the sequence, so the three cases are stored under 701, 702 and
    // 703. The counter has to advance in step with them.
    double chave = 701;
    for (const CasoGravacao &c : casos) {
        SCOPED_TRACE(c.motivoGravado);
        SolicitacaoCredito s;
        s.dadosCliente(602);
        s.CDS_SolicitarCredito.field(QStringLiteral("VALOR_SOLICITADO")).setValue(c.valor);
        s.CDS_SolicitarCredito.field(QStringLiteral("MOTIVO")).setValue(c.motivo);
        s.grava();
        // The return to Browse shows that the row is no longer pending in the dataset; the queries
        // below look at the table itself.
        EXPECT_EQ(s.CDS_SolicitarCredito.state(), data::DataSet::State::Browse);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM orvex_fin.limite_solicitacao WHERE id_limite_solicitacao = ")
                            + QString::number(chave)),
                  u"1");
        // concat_ws skips nulls, which would shift the later parts to the left, so each column
        // that may be null is given a text of its own. For the first case the line reads
        // "602|2024-05-15 10:00:00|TESTE|P|TE|15000.50|Cliente abriu duas lojas|sem data|sem
        // aprovador". A null reason and an empty one look alike here.
        EXPECT_EQ(db.scalar(QStringLiteral(
                      "SELECT concat_ws('|', codigo_cliente, to_char(data, 'YYYY-MM-DD HH24:MI:SS'), usuario, situacao,"
                      " origem, coalesce(valor_solicitado::text, ''), coalesce(motivo, ''),"
                      " coalesce(data_situacao::text, 'sem data'), coalesce(usuario_aprovacao, 'sem aprovador'))"
                      " FROM orvex_fin.limite_solicitacao WHERE id_limite_solicitacao = ")
                      + QString::number(chave)),
                  QStringLiteral("602|2024-05-15 10:00:00|TESTE|P|TE|%1|%2|sem data|sem aprovador")
                      .arg(QString::fromUtf8(c.valorGravado), QString::fromUtf8(c.motivoGravado)));
        ++chave;
    }
    // One row for each case: no save wrote twice or replaced the row of an earlier one.
    EXPECT_EQ(solicitacoes(), 3);
    // The client's names were shown, never written.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT razao_social FROM orvex_fin.cliente WHERE codigo_cliente = 602")),
              u"Joana da Silva");
}

TEST_F(SolicitacaoCreditoTest, DiscardingLeavesNoRowAndSpendsTheKey)
{
    SolicitacaoCredito s;
    s.dadosCliente(601);
    s.CDS_SolicitarCredito.field(QStringLiteral("VALOR_SOLICITADO")).setValue(500.0);
    s.descarta();
    // Discarding closes the dataset, and does not just empty the row.
    EXPECT_FALSE(s.CDS_SolicitarCredito.isActive());
    EXPECT_EQ(solicitacoes(), 0);
    // A sequence does not go back, so 701 stays used and the next request would get 702. Gaps in
    // the keys are therefore normal.
    EXPECT_EQ(ultimaChave(), u"701");
    // With the dataset closed, saving must do nothing: neither fail nor bring the discarded row
    // back.
    s.grava(); // nothing left to save
    EXPECT_EQ(solicitacoes(), 0);
}

TEST_F(SolicitacaoCreditoTest, PersonTypeSetsCaptionsAndMaskAndOtherTypesKeepThem)
{
    SolicitacaoCredito s;
    // Client 604 has a null person type, so this shows the starting state: company captions, but
    // no mask on the document yet.
    s.dadosCliente(604); // no person type: the captions stay as they start
    // The same field is read after each step below, so the mask seen is the one ajustaTipoPessoa
    // has just left on it.
    const data::Field &cgc = s.CDS_SolicitarCredito.field(QStringLiteral("CGC"));
    EXPECT_EQ(s.rotulos().documento, u"CNPJ ");
    EXPECT_EQ(s.rotulos().nome, u"Razão Social ");
    EXPECT_TRUE(cgc.editMask().isEmpty());

    struct Passo {
        const char *tipo;
        const char *documento;
        const char *nome;
        const QString &mascara;
    };
    // Each step starts from what the one before left.
    const Passo passos[] = {
        {"F", "CPF ", "Nome ", SolicitacaoCredito::MascaraCpf},
        {"X", "CPF ", "Nome ", SolicitacaoCredito::MascaraCpf},
        {"", "CPF ", "Nome ", SolicitacaoCredito::MascaraCpf},
        {"J", "CNPJ ", "Razão Social ", SolicitacaoCredito::MascaraCnpj},
        {"f", "CNPJ ", "Razão Social ", SolicitacaoCredito::MascaraCnpj},
        {"F", "CPF ", "Nome ", SolicitacaoCredito::MascaraCpf},
    };
    // The order of the steps matters, and one object goes through them all. "X" and the empty type
    // are tried after "F" and must keep the CPF captions; "f" is tried after "J" and must keep the
    // CNPJ ones, which shows that the type is compared with regard to case.
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.tipo);
        s.ajustaTipoPessoa(QString::fromLatin1(p.tipo));
        EXPECT_EQ(s.rotulos().documento, QString::fromUtf8(p.documento));
        EXPECT_EQ(s.rotulos().nome, QString::fromUtf8(p.nome));
        EXPECT_EQ(cgc.editMask(), p.mascara);
    }
    // The masks hold 11 digits for a person and 14 for a company, the lengths of the documents
    // stored without punctuation.
    EXPECT_EQ(SolicitacaoCredito::MascaraCpf, u"999.999.999-99;0;_");
    EXPECT_EQ(SolicitacaoCredito::MascaraCnpj, u"99.999.999/9999-99;0;_");
}

TEST_F(SolicitacaoCreditoTest, ClientsPersonTypeIsAppliedWhenItsDataIsFilled)
{
    struct Caso {
        double cliente;
        const char *documento;
        const char *cgcMostrado;
    };
    const Caso casos[] = {
        {602, "CPF ", "123.456.789-09"},
        {601, "CNPJ ", "11.222.333/0001-81"},
    };
    for (const Caso &c : casos) {
        SolicitacaoCredito s;
        // No call to ajustaTipoPessoa here: dadosCliente must apply the client's type by itself.
        s.dadosCliente(c.cliente);
        EXPECT_EQ(s.rotulos().documento, QString::fromLatin1(c.documento));
        // The mask changes the display text alone: 12345678909 is shown as 123.456.789-09, while
        // the field's value keeps its bare digits.
        EXPECT_EQ(s.CDS_SolicitarCredito.field(QStringLiteral("CGC")).displayText(), QString::fromLatin1(c.cgcMostrado));
        s.descarta();
    }
}

struct CasoSituacao {
    double cliente;
    // Null leaves the query as abreSituacao opened it; a value makes the test open it again with
    // that category.
    QVariant categoria;
    double limitePedido, limitePedidoRede, credito, tolerancia, debito, pendentes, debitoTotal, disponivel;
    const char *descricao;
    bool rede;
};

TEST_F(SolicitacaoCreditoTest, SituationOfTheClient)
{
    const QVariant semCategoria;
    // For 601 the titles give 1000 + 500 (the settled 900 is out) and the pending orders 10 x 30 +
    // 4 x 50 = 500, so 10000 - 1500 - 500 = 8000. With category 1 the tolerance is 10% of 10000,
    // and 9000 is available. Branch 603 shares the credit of 601 but is not charged with its
    // debts, so all 10000 remain.
    const CasoSituacao casos[] = {
        // available = credit + tolerance - financial debit - pending orders of every company
        {601, semCategoria, 2000, 0, 10000, 0, 1500, 500, 2000, 8000, "Normal", false},
        // no limits, no debt: zeros, never empty
        {602, semCategoria, 0, 0, 0, 0, 0, 0, 0, 0, "Bloqueado", false},
        // a branch: its own limit per order, the head office's as the network's, the shared credit
        {603, semCategoria, 500, 2000, 10000, 0, 0, 0, 0, 10000, "Normal", true},
        {604, semCategoria, 0, 0, 100, 0, 0, 0, 0, 100, "", false},
        // the statement with a category: its tolerance is a share of the credit
        {601, 1.0, 2000, 0, 10000, 1000, 1500, 500, 2000, 9000, "Normal", false},
    };
    for (const CasoSituacao &c : casos) {
        SCOPED_TRACE(c.cliente);
        SolicitacaoCredito s;
        s.dadosCliente(c.cliente);
        s.abreSituacao();
        data::DataSet &q = s.Q_SituacaoCliente;
        if (!c.categoria.isNull()) {
            // The query is closed before its parameter changes and then opened again, so that the
            // rows are read with the category.
            q.close();
            q.setParam(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), c.categoria);
            q.open();
        }
        ASSERT_EQ(q.recordCount(), 1);
        const std::pair<const char *, double> valores[] = {
            {"VALOR_LIMITE_PEDIDO", c.limitePedido}, {"VALOR_LIMITE_PEDIDO_REDE", c.limitePedidoRede},
            {"VALOR_CREDITO_TOTAL", c.credito},      {"VALOR_TOLERANCIA_CTG", c.tolerancia},
            {"VALOR_DEBITO_FINANCEIRO", c.debito},   {"VALOR_DEBITO_PED_EXIBICAO", c.pendentes},
            {"VALOR_DEBITO_TOTAL", c.debitoTotal},   {"VALOR_DISPONIVEL_EXIBICAO", c.disponivel},
        };
        for (const auto &[nome, esperado] : valores) {
            SCOPED_TRACE(nome);
            const data::Field &f = q.field(QString::fromLatin1(nome));
            // Null is tested apart from the number: a missing amount must come as a real 0, as for
            // client 602, who has neither limits nor debts.
            EXPECT_FALSE(f.isNull());
            EXPECT_DOUBLE_EQ(f.asDouble(), esperado);
            EXPECT_EQ(f.displayFormat(), u"#,###,###,##0.00");
        }
        // Client 604 has no situation code, and its description is empty; the missing code must
        // not cost the client its row.
        EXPECT_EQ(q.field(QStringLiteral("DESCRICAO_SITUACAO")).asString(), QString::fromLatin1(c.descricao));
        // True for the branch 603 alone. The head office 601 belongs to the same network but has
        // no head office of its own, so it gives false.
        EXPECT_EQ(s.exibeDadosRede(), c.rede);
        s.descarta();
    }
}

TEST(SolicitacaoCreditoStatus, CaptionOfEachStatus)
{
    // A status outside the four known ones gives an empty caption, not the letter itself. The
    // texts are read as UTF-8 because of the accents in "Em Avaliação".
    const std::pair<const char *, const char *> casos[] = {
        {"P", "Pendente"}, {"E", "Em Avaliação"}, {"A", "Aprovado"}, {"C", "Recusada"}, {"X", ""}, {"", ""},
    };
    for (const auto &[situacao, texto] : casos)
        EXPECT_EQ(SolicitacaoCredito::infoSituacao(QString::fromLatin1(situacao)), QString::fromUtf8(texto));
}

} // namespace
} // namespace orvex::test
