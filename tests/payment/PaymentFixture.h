#pragma once

#include "ConnectedTest.h"
#include "FakeCheckout.h"
#include "QtPrinters.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>

namespace orvex::test {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

// A fresh database with one gateway API (id 1) pointing at a fake checkout
// service, its resources, an integrated card charge kind (10, 10% added on
// pre-authorization), a plain one (11), and order 500 (number 7001) with
// three items and one cancelled item. The server clock stands at
// 2024-03-10 10:00:00.
class PaymentTest : public ConnectedTest {
protected:
    static constexpr const char *kClientId = "cliente-id-4711";
    static constexpr const char *kClientSecret = "S3gr3do-Cl13nte-XYZ";
    static constexpr const char *kTokenVigente = "TOKEN-VIGENTE-9f8e7d6c";

    void SetUp() override
    {
        ConnectedTest::SetUp();
        fake.setCredenciais(kClientId, kClientSecret);
        db.setServerClock(agora());
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'DISTRIBUIDORA TESTE');
INSERT INTO orvex_fin.cliente (codigo_cliente, razao_social) VALUES (1, 'MERCADO TESTE');
INSERT INTO orvex_mat.integracao_api (id_integracao_api, nome, url, usuario, senha, token, validade_token)
VALUES (1, 'Cielo Checkout', '%1/', '%2', '%3', NULL, NULL);
INSERT INTO orvex_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure) VALUES
 (1, 1, 'Token', 'api/public/v2/token'),
 (2, 1, 'CriarLinkPagamento', 'api/public/v1/products'),
 (3, 1, 'AtualizarLinkPagamento', 'api/public/v1/products'),
 (4, 1, 'ConsultarLinkPagamento', 'api/public/v1/products'),
 (5, 1, 'ExcluirLinkPagamento', 'api/public/v1/products'),
 (6, 1, 'ConsultarPagamentoIDLink', 'api/public/v1/products'),
 (7, 1, 'ConsultarPagamentoCheckoutOrderNumber', 'api/public/v2/orders'),
 (8, 1, 'CapturarTransacao', 'api/public/v2/orders'),
 (9, 1, 'CancelarTransacao', 'api/public/v2/orders');
INSERT INTO orvex_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, id_integracao_api, tipo_integracao_api, prec_acresc_pre_autorizado)
VALUES (10, 'CARTAO CIELO', 'CT', 1, 1, 10), (11, 'CARTAO MAQUININHA', 'CT', 1, 0, 0);
INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_unidade_medida, peso_liquido, embalagem) VALUES
 (1, '100', 'QUEIJO MUSSARELA FATIADO ESPECIAL', 'KG', 1.5, NULL),
 (2, '200', 'LEITE', 'CX', 12, NULL),
 (3, '300', 'PRESUNTO', 'KG', 1, 'L'),
 (4, '400', 'IOGURTE', 'UN', 0.2, NULL);
INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, id_especie_cobranca, situacao, data_entrega)
VALUES (500, 7001, 1, 1, 10, 'E', '2024-03-12');
INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade, tipo_unidade_medida, valor_unitario, expedido, quantidade_peso, cancelado) VALUES
 (1, 500, 1, 2, 'U', 30, 0, NULL, 0),
 (2, 500, 2, 3, 'U', 12.345, 0, NULL, 0),
 (3, 500, 3, 1.255, 'P', 20, 1, 1.3, 0),
 (4, 500, 4, 10, 'U', 5, 0, NULL, 1);
)SQL").arg(fake.url(), QString::fromLatin1(kClientId), QString::fromLatin1(kClientSecret)));
    }

    static QDateTime agora() { return QDateTime(QDate(2024, 3, 10), QTime(10, 0)); }

    // A bearer token that holds until 2024-03-10 12:00, known to the fake.
    void tokenVigente()
    {
        fake.aceitaToken(kTokenVigente);
        db.exec(QStringLiteral("UPDATE orvex_mat.integracao_api SET token = '%1', validade_token = '2024-03-10 12:00:00'")
                    .arg(QString::fromLatin1(kTokenVigente)));
    }

    // The order's link columns as if a link had been created earlier, with
    // its pre-authorization of `valor` valid until `vigencia`.
    void comLink(const QString &idLink, double valor, const QString &vigencia = QStringLiteral("2024-03-25 10:00:00"),
                 const QString &orderNumber = QString())
    {
        db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET id_link = '%1', url_link = 'https://cielolink.com.br/x',"
                               " cartao_situacao = 'P', perc_pre_autorizacao = 10, order_number_link = NULLIF('%3', '') WHERE sequencial_pedido = 500;"
                               "INSERT INTO orvex_ven.historico_transacao_cartao (id_historico_transacao_cartao, sequencial_pedido,"
                               " operacao, data, data_evento, vigencia_autorizacao, valor, status)"
                               " VALUES (nextval('orvex_ven.sq_historico_transacao_cartao'), 500, 'A', '2024-03-09 09:00:00',"
                               " '2024-03-09 09:00:00', '%2', %4, 1)")
                    .arg(idLink, vigencia, orderNumber)
                    .arg(valor, 0, 'f', 2));
    }

    // An invoice title of the order.
    void comTitulo(double valor)
    {
        static int n = 0;
        ++n;
        db.exec(QStringLiteral("INSERT INTO orvex_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente,"
                               " numero_titulo, data_emissao, data_vencimento, valor) VALUES (%1, 1, 1, 'T%1', '2024-03-10', '2024-04-10', %2);"
                               "INSERT INTO orvex_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_pedido)"
                               " VALUES (%1, 500)")
                    .arg(9000 + n)
                    .arg(valor, 0, 'f', 2));
    }

    QString sql(const QString &query) const { return db.scalar(query); }
    QString pedido(const char *coluna) const
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM orvex_ven.pedido WHERE sequencial_pedido = 500").arg(QLatin1String(coluna)));
    }
    int historicos() const
    {
        return db.scalar(QStringLiteral("SELECT count(*) FROM orvex_ven.historico_transacao_cartao WHERE sequencial_pedido = 500")).toInt();
    }
    // A column of the newest history row of the order.
    QString historico(const char *coluna) const
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM orvex_ven.historico_transacao_cartao WHERE sequencial_pedido = 500"
                                        " ORDER BY id_historico_transacao_cartao DESC LIMIT 1").arg(QLatin1String(coluna)));
    }
    QString ultimoLog(const char *coluna) const
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM orvex_mat.integracao_log ORDER BY id_integracao_log DESC LIMIT 1")
                             .arg(QLatin1String(coluna)));
    }
    int logs() const { return db.scalar(QStringLiteral("SELECT count(*) FROM orvex_mat.integracao_log")).toInt(); }

    // Every value of the order, its history and the log, as one text: what
    // "nothing changed" compares.
    QString estado() const
    {
        return db.scalar(QStringLiteral(
            "SELECT (SELECT row_to_json(p)::text FROM orvex_ven.pedido p WHERE sequencial_pedido = 500) || '|' ||"
            " COALESCE((SELECT string_agg(row_to_json(h)::text, ',' ORDER BY id_historico_transacao_cartao)"
            "   FROM orvex_ven.historico_transacao_cartao h), '')"));
    }

    FakeCheckout fake;
};

} // namespace orvex::test
