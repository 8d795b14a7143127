-- Package ORVEX_FIN.PKG_ESPECIE_COBRANCA (charge kinds).
--   ESPECIE_COBRANCA_PERMITIDA -> orvex_fin.pkg_especie_cobranca__especie_cobranca_permitida(especie, condicao)
-- 1 when the charge kind may bill an order of the payment condition, else 0:
-- the kind must exist and be active; with a condition (above 0) the
-- condition must exist and be active, and a cash kind (TIPO 'DI') only bills
-- conditions paid at once (every instalment at 0 days).

CREATE OR REPLACE FUNCTION orvex_fin.pkg_especie_cobranca__especie_cobranca_permitida(p_especie numeric, p_condicao numeric)
RETURNS integer
LANGUAGE sql STABLE AS $$
  SELECT CASE
           WHEN NOT EXISTS (SELECT 1 FROM orvex_fin.especie_cobranca e
                             WHERE e.id_especie_cobranca = p_especie AND e.ativa = 1) THEN 0
           WHEN COALESCE(p_condicao, 0) = 0 THEN 1
           WHEN NOT EXISTS (SELECT 1 FROM orvex_ven.condicao_pagamento c
                             WHERE c.sequencial_condicao_pagamento = p_condicao AND c.ativa = 1) THEN 0
           WHEN (SELECT e.tipo FROM orvex_fin.especie_cobranca e WHERE e.id_especie_cobranca = p_especie) = 'DI'
                AND EXISTS (SELECT 1 FROM orvex_ven.parcela_condicao pc
                             WHERE pc.sequencial_condicao_pagamento = p_condicao AND pc.dias > 0) THEN 0
           ELSE 1
         END
$$;
