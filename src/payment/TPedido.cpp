#include "TPedido.h"

#include "data/Connection.h"
#include "data/Query.h"

namespace orvex::payment {

namespace {

// Amounts leave as cents and weights as grams, by exact numeric rounding, so
// "10.005" is never sent as 1000 because of binary fractions. Each product
// line: 20 characters of the description, the weight in kilograms and the
// value in reais in the Brazilian way, and a closing "|"; the lines are
// joined by commas, cut at 512 characters, and the commas after "|" dropped.
const char kPedido[] =
    "SELECT tmp.numero_pedido, tmp.sequencial_pedido, tmp.id_link, tmp.order_number_link,"
    " tmp.situacao, tmp.cartao_situacao,"
    " tmp.prec_acresc_pre_autorizado, tmp.tipo_integracao_api, tmp.id_integracao_api,"
    " tmp.id_auto_texto_integracao,"
    " (round(tmp.valor_total, 2) * 100)::bigint::text valor_total,"
    " (round(tmp.peso, 3) * 1000)::bigint::text peso,"
    " (round(tmp.valor_enviado, 2) * 100)::bigint::text valor_enviado,"
    " (round(COALESCE(tmp.valor_total_nota, tmp.valor_enviado), 2) * 100)::bigint::text valor_total_nota,"
    " replace(substr(tmp.descricao_produtos, 1, 512), '|,', '|') descricao_produtos,"
    " tmp.parcelas"
    " FROM (SELECT pd.numero_pedido, pd.sequencial_pedido, pd.id_link, pd.order_number_link,"
    "   pd.situacao, pd.cartao_situacao,"
    "   ec.prec_acresc_pre_autorizado, ec.tipo_integracao_api, ec.id_integracao_api,"
    "   ec.id_auto_texto_integracao,"
    "   COALESCE(orvex_ven.pkg_pedido__busca_valor_pre_autorizacao(pd.sequencial_pedido), 0) valor_total,"
    "   (SELECT COALESCE(sum(v.peso), 0) FROM orvex_ven.v_item_pedido_pagamento v"
    "     WHERE v.sequencial_pedido = pd.sequencial_pedido) peso,"
    "   COALESCE((SELECT h.valor FROM orvex_ven.historico_transacao_cartao h"
    "     WHERE h.sequencial_pedido = pd.sequencial_pedido"
    "     ORDER BY h.id_historico_transacao_cartao DESC LIMIT 1), 0) valor_enviado,"
    "   (SELECT sum(t.valor) FROM orvex_fin.relacionamento_titulo_receber r"
    "     JOIN orvex_fin.titulo_receber t ON t.sequencial_titulo_receber = r.sequencial_titulo_receber"
    "     WHERE r.sequencial_pedido = pd.sequencial_pedido) valor_total_nota,"
    "   (SELECT string_agg(rpad(substr(v.descricao, 1, 20), 20, ' ') || ' - '"
    "       || translate(to_char(v.peso, '9,990.000'), ',.', '.,') || '(KG) - '"
    "       || 'R$' || ltrim(translate(to_char(v.valor, '999,990.00'), ',.', '.,')) || '|',"
    "       ',' ORDER BY v.sequencial_item_pedido)"
    "     FROM orvex_ven.v_item_pedido_pagamento v"
    "     WHERE v.sequencial_pedido = pd.sequencial_pedido) descricao_produtos,"
    "   (SELECT count(*) FROM orvex_ven.parcela_condicao pc"
    "     WHERE pc.sequencial_condicao_pagamento = pd.sequencial_condicao_pagamento) parcelas"
    "   FROM orvex_ven.pedido pd"
    "   JOIN orvex_fin.especie_cobranca ec ON ec.id_especie_cobranca = pd.id_especie_cobranca"
    "  WHERE pd.sequencial_pedido = :sequencial_pedido) tmp";

} // namespace

TPedido::TPedido(data::Connection &connection)
    : m_query(std::make_unique<data::Query>(connection, QString::fromUtf8(kPedido)))
{
}

TPedido::~TPedido() = default;

bool TPedido::abrir(double sequencialPedido)
{
    m_query->bind(QStringLiteral("sequencial_pedido"), sequencialPedido);
    m_query->exec();
    return m_query->rowCount() > 0;
}

QString TPedido::campo(const QString &nome) const
{
    const QVariant v = m_query->value(0, nome);
    if (v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::Double: {
        // Keys and codes are whole numbers; never "1e+06".
        const double d = v.toDouble();
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        // Small integral columns come back as 8- or 16-bit integers, whose
        // text would otherwise be a character.
        return QString::number(v.toLongLong());
    default:
        return v.toString();
    }
}

} // namespace orvex::payment
