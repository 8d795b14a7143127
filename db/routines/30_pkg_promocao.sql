-- Package ORVEX_VEN.PKG_PROMOCAO (promotions of an agent).
--   PPL_PROMOCAO_REPRESENTANTE -> orvex_ven.pkg_promocao__ppl_promocao_representante(representante, data)
-- The promotional prices in force on `data` for the agent: promotions linked
-- to the agent, of the session's company or of every company. When a product
-- of a table is in several promotions, the lowest price wins (the latest
-- ending on a tie).

CREATE OR REPLACE FUNCTION orvex_ven.pkg_promocao__ppl_promocao_representante(p_representante numeric, p_data timestamp)
RETURNS TABLE (id_promocao numeric, sequencial_tabela_preco numeric, sequencial_produto numeric,
               preco_promocional numeric, data_inicial timestamp(0), data_final timestamp(0))
LANGUAGE sql STABLE AS $$
  SELECT DISTINCT ON (ip.sequencial_tabela_preco, ip.sequencial_produto)
         p.id_promocao, ip.sequencial_tabela_preco, ip.sequencial_produto,
         ip.preco_promocional, p.data_inicial, p.data_final
    FROM orvex_ven.promocao p
    JOIN orvex_ven.promocao_representante pr ON pr.id_promocao = p.id_promocao
    JOIN orvex_ven.item_promocao ip ON ip.id_promocao = p.id_promocao
   WHERE pr.codigo_representante = p_representante
     AND date_trunc('day', p_data) BETWEEN date_trunc('day', p.data_inicial) AND p.data_final
     AND (p.codigo_empresa IS NULL OR p.codigo_empresa = orvex.pkg_orvex__get_empresa())
   ORDER BY ip.sequencial_tabela_preco, ip.sequencial_produto, ip.preco_promocional, p.data_final DESC
$$;
