// The stored lines are copied exactly from the form; do not re-indent, trim or re-wrap them: the
// statement trace and the server see them as they stand here.
#include "reports/ph_map/report_statements.h"

namespace phmap {

using namespace Qt::StringLiterals;
using data::ParamType;

const QStringList& ReportStatements::emissionDateSetting()
{
    static const QStringList lines{
        u"select data_emissao_relatorio"_s,
        u"  from zunta_pec.parametros"_s,
        u"  where codigo_empresa = :codigo_empresa"_s,
    };
    return lines;
}

const QStringList& ReportStatements::linhaProducao()
{
    static const QStringList lines{
        u"select /*PRG#8431*/ *"_s,
        u" from("_s,
        u"select l.id_linha_producao,"_s,
        u"       l.codigo_empresa,"_s,
        u"       l.descricao descricao,"_s,
        u"       decode(l.codigo_empresa, ZUNTA.PKG_ZUNTA.Get_Empresa, 1, 2) campo_ordem"_s,
        u"from zunta_pcp.linha_producao l,"_s,
        u"     zunta_fis.empresa e"_s,
        u"where l.codigo_empresa = e.codigo_empresa"_s,
        u"  AND l.Ativa=1"_s,
        u"  AND ZUNTA.PERMISSAO_EMPRESA( e.codigo_empresa) = 1"_s,
        u"  AND l.tipo_processo = 'M'"_s,
        u")order by campo_ordem, descricao"_s,
        // The stored statement ends with seven blank lines; they are sent as they are stored.
        u""_s,
        u""_s,
        u""_s,
        u""_s,
        u""_s,
        u""_s,
        u""_s,
    };
    return lines;
}

const QStringList& ReportStatements::destinoAbate()
{
    static const QStringList lines{
        u"select d.id_destino_abate ,"_s,
        u"       d.descricao "_s,
        u"  from zunta_pec.destino_abate d"_s,
        u" where d.tipo_destino = 'D' "_s,
        u" order by d.descricao "_s,
    };
    return lines;
}

const QStringList& ReportStatements::relatorio()
{
    static const QStringList lines{
        u"select distinct tmp.* "_s,
        u" from ("_s,
        u""_s,
        u"SELECT  t.ID_HISTORICO_ABERTURA_CAMARA ,"_s,
        u"        t.ID_LINHA_PRODUCAO,"_s,
        u"        t.ID_CAMARA,"_s,
        u"        t.ID_ENTIDADE_FUNCIONARIO,"_s,
        u"        t.DATA_ABATE,"_s,
        u"        t.DATA_FECHAMENTO_CAMARA,"_s,
        u"        t.DATA_ABERTURA_CAMARA,"_s,
        u"        t.SEQUENCIA_FECHAMENTO,"_s,
        u"        t.SEQUENCIA_ABERTURA,"_s,
        u"        t.MATURACAO,"_s,
        u"        t.DATA_INICIO_COLETA,"_s,
        u"        t.DATA_FIM_COLETA,"_s,
        u"        t.SIF,"_s,
        u"        t.DESCRICAO_LINHA,"_s,
        u"        t.CODIGO_CAMARA,"_s,
        u"        t.DESCRICAO_CAMARA,"_s,
        u"        t.CODIGO_ENTIDADE,"_s,
        u"        t.NOME_ENTIDADE,"_s,
        u"        t.USUARIO,"_s,
        u"        t.TOTAL_HORAS,"_s,
        u"        t.DESC_MATURACA,"_s,
        u"        t.SITUACAO_FILTRO,"_s,
        u"        t.OBSERVACAO_CHECAGEM_PH,"_s,
        u"        t.TOTAL_CABECAS_CAMARA"_s,
        u" FROM ("_s,
        u"      SELECT  H.*,"_s,
        u"             DECODE(:ID_DESTINO_ABATE,0,HI.RESULTADO_CLASSIFICACAO, ZUNTA_PEC.RESULTADO_CLASSIFICACAO_PH(HI.ID_HIST_ABERTURA_CAMARA_ITEM ,:ID_DESTINO_ABATE)) RESULTADO_CLASSIFICACAO,"_s,
        u"             'Serviço de Inspeção Federal - '||CASE WHEN (NOT (L.SIF IS NULL)) AND (NOT (L.LOCAL_PRODUCAO IS NULL)) THEN"_s,
        u"                                       L.SIF||' - '||L.LOCAL_PRODUCAO"_s,
        u"                               ELSE (EMP.SIF||' - '|| NVL(L.LOCAL_PRODUCAO,(EMP.CIDADE || '-' || EMP.UF))) END SIF,"_s,
        u"             L.DESCRICAO DESCRICAO_LINHA,"_s,
        u"             C.CODIGO_CAMARA,"_s,
        u"             C.NUMERO_CAMARA||' - '||C.DESCRICAO DESCRICAO_CAMARA,"_s,
        u"             E.CODIGO_ENTIDADE,"_s,
        u"             E.NOME NOME_ENTIDADE,"_s,
        u"             TRIM(USER) USUARIO,"_s,
        u"             REPLACE( TO_CHAR(ZUNTA.HORAS(ZUNTA.DIFERENCA_DATA_HORA(H.DATA_ABERTURA_CAMARA, H.DATA_FECHAMENTO_CAMARA)) , 'FM999900D00') , ',', ':' ) TOTAL_HORAS,"_s,
        u"             DECODE(H.MATURACAO,1,'MATURAÇÃO','SEM MATURAÇÃO') DESC_MATURACA,"_s,
        u"             DECODE(:SITUACAO,0,'Conforme',DECODE(:SITUACAO,1,'Não Conforme','Todas')) SITUACAO_FILTRO,"_s,
        u"             P.OBSERVACAO_CHECAGEM_PH,"_s,
        u"             (COUNT(*) OVER(PARTITION BY C.ID_CAMARA ORDER BY C.DESCRICAO)) TOTAL_CABECAS_CAMARA"_s,
        u"        FROM ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA H,"_s,
        u"             ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM HI,"_s,
        u"             ZUNTA_PEC.REGISTRO_ABATE R,"_s,
        u"             ZUNTA_PEC.LOTE_ABATE LO,"_s,
        u"             ZUNTA_PEC.PARAMETROS P,"_s,
        u"             ZUNTA_PCP.LINHA_PRODUCAO L,"_s,
        u"             ZUNTA_MAT.CAMARA C,"_s,
        u"             ZUNTA_FIS.EMPRESA EMP,"_s,
        u"             ZUNTA_VEN.ENTIDADE E"_s,
        u"       WHERE H.ID_LINHA_PRODUCAO = L.ID_LINHA_PRODUCAO"_s,
        u"         AND H.ID_CAMARA = C.ID_CAMARA"_s,
        u"         AND H.ID_ENTIDADE_FUNCIONARIO = E.ID_ENTIDADE (+)"_s,
        u"         AND P.CODIGO_EMPRESA (+) = EMP.CODIGO_EMPRESA"_s,
        u"         AND L.CODIGO_EMPRESA = EMP.CODIGO_EMPRESA"_s,
        u"         AND H.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO"_s,
        u"         AND H.DATA_ABATE = :DATA_ABATE"_s,
        u"         AND LO.ID_LOTE_ABATE = R.ID_LOTE_ABATE"_s,
        u"         AND R.ID_REGISTRO_ABATE = HI.ID_REGISTRO_ABATE"_s,
        u"         AND H.ID_HISTORICO_ABERTURA_CAMARA = HI.ID_HISTORICO_ABERTURA_CAMARA"_s,
        u"      ) t"_s,
        u"      where  ("_s,
        u"              ((:SITUACAO = 0) AND (RESULTADO_CLASSIFICACAO = 'EX'))"_s,
        u"              OR"_s,
        u"              ((:SITUACAO = 1) AND (RESULTADO_CLASSIFICACAO <> 'EX'))"_s,
        u"              OR"_s,
        u"              (:SITUACAO = 2)"_s,
        u"             )"_s,
        u") tmp "_s,
        u""_s,
        u"ORDER BY DESCRICAO_CAMARA"_s,
    };
    return lines;
}

const QStringList& ReportStatements::relatorioItem()
{
    static const QStringList lines{
        u"SELECT /*PRG#8431*/ DISTINCT T.*,"_s,
        u"       MAX(T.LOTE) OVER(PARTITION BY T.LOTE, T.SEQUENCIAL, T.BANDA ORDER BY T.LOTE, T.SEQUENCIAL, T.BANDA),"_s,
        u"       COUNT(*) OVER(PARTITION BY DESCRICAO_CAMARA, STATUS ORDER BY DESCRICAO_CAMARA, STATUS) TOTAL_CABECAS"_s,
        u"  FROM("_s,
        u"SELECT "_s,
        u"       H.ID_CAMARA,"_s,
        u"       C.CODIGO_CAMARA,"_s,
        u"       C.NUMERO_CAMARA||' - '||C.DESCRICAO DESCRICAO_CAMARA,"_s,
        u"       X.LOTE,"_s,
        u"       X.SEQUENCIAL,"_s,
        u"       X.BANDA,"_s,
        u"       X.NUMERO_DIA,"_s,
        u"       X.VALOR_PH,"_s,
        u"       CASE WHEN X.STATUS = 'NE' THEN 'OM' ELSE X.STATUS END STATUS,"_s,
        u"       X.SEQUENCIA_ABATE,"_s,
        u"       X.CLASSIFICACAO_RASTREABILIDADE"_s,
        u" FROM("_s,
        u"SELECT I.ID_HISTORICO_ABERTURA_CAMARA,"_s,
        u"       L.SEQUENCIA NUMERO_LOTE,"_s,
        u"       R.SEQUENCIA_ABATE SEQUENCIAL,"_s,
        u"       DECODE(I.BANDA,1,'A','B') BANDA,"_s,
        u"       NVL(D.NUMERO_DIA,R.NUMERO_BRINCO) NUMERO_DIA,"_s,
        u"       I.VALOR_PH,"_s,
        u"       DECODE(:ID_DESTINO_ABATE,0,I.RESULTADO_CLASSIFICACAO, ZUNTA_PEC.RESULTADO_CLASSIFICACAO_PH(I.ID_HIST_ABERTURA_CAMARA_ITEM ,:ID_DESTINO_ABATE))  STATUS,"_s,
        u"       L.SEQUENCIA LOTE,"_s,
        u"       R.SEQUENCIA_ABATE ||'-'||DECODE(I.BANDA,1,'A','B')  SEQUENCIA_ABATE,"_s,
        u"       DA.CLASSIFICACAO_RASTREABILIDADE"_s,
        u"       "_s,
        u"  FROM ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I,"_s,
        u"       ZUNTA_PEC.REGISTRO_ABATE R,"_s,
        u"       ZUNTA_PEC.LOTE_ABATE L,"_s,
        u"       ZUNTA_PEC.DIA D,"_s,
        u"       ZUNTA_PEC.DESTINO_ABATE DA"_s,
        u" WHERE I.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE"_s,
        u"   AND R.ID_LOTE_ABATE = L.ID_LOTE_ABATE"_s,
        u"   AND R.ID_DIA = D.ID_DIA (+)"_s,
        u"   AND I.ID_HISTORICO_ABERTURA_CAMARA = :ID_HISTORICO_ABERTURA_CAMARA"_s,
        u"   AND DA.ID_DESTINO_ABATE             = L.ID_DESTINO_ABATE"_s,
        u"      )X,"_s,
        u"       ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA H,"_s,
        u"       ZUNTA_MAT.CAMARA C"_s,
        u" WHERE H.ID_CAMARA = C.ID_CAMARA"_s,
        u"   AND H.ID_HISTORICO_ABERTURA_CAMARA = NVL(X.ID_HISTORICO_ABERTURA_CAMARA,H.ID_HISTORICO_ABERTURA_CAMARA)"_s,
        u"   AND H.ID_CAMARA = :ID_CAMARA"_s,
        u")T"_s,
        u""_s,
        u"WHERE ("_s,
        u"      ((:SITUACAO = 0) AND (T.STATUS = 'EX'))"_s,
        u"      OR"_s,
        u"      ((:SITUACAO = 1) AND (T.STATUS <> 'EX'))"_s,
        u"      OR"_s,
        u"      (:SITUACAO = 2)"_s,
        u"       )"_s,
        u"       "_s,
        u"ORDER BY T.LOTE, T.SEQUENCIAL, T.BANDA"_s,
    };
    return lines;
}

const QStringList& ReportStatements::total()
{
    static const QStringList lines{
        u"SELECT /*PRG#8431*/"_s,
        u"       case when status = 'NE' then 'OM' else status end status,"_s,
        u"       decode(status, 'EX', 'Número de Carcaças Aprovadas:', 'Número de Carcaças Reprovadas:') situacao,"_s,
        u"       quantidade,"_s,
        u"       SUM(quantidade) over() qtde_total"_s,
        u"  FROM ("_s,
        u"SELECT t.status,"_s,
        u"       count(t.banda) quantidade"_s,
        u"  FROM("_s,
        u"SELECT"_s,
        u"       DISTINCT x.*"_s,
        u" FROM("_s,
        u"SELECT i.Id_Historico_Abertura_Camara,"_s,
        u"       to_char(l.sequencia,'00')||'-'||to_char(r.sequencia_abate,'0000')||'-'||i.banda lote_seq_banda,"_s,
        u"       d.numero_dia,"_s,
        u"       i.valor_ph,"_s,
        u"       DECODE(:ID_DESTINO_ABATE,0,I.RESULTADO_CLASSIFICACAO, ZUNTA_PEC.RESULTADO_CLASSIFICACAO_PH(I.ID_HIST_ABERTURA_CAMARA_ITEM ,:ID_DESTINO_ABATE)) status,"_s,
        u"       i.banda"_s,
        u"  FROM zunta_pec.historico_abertura_camara_item i,"_s,
        u"       zunta_pec.registro_abate r,"_s,
        u"       zunta_pec.lote_abate l,"_s,
        u"       zunta_pec.dia d"_s,
        u" WHERE i.id_registro_abate = r.id_registro_abate"_s,
        u"   AND r.id_lote_abate = l.id_lote_abate"_s,
        u"   AND r.id_dia = d.id_dia (+)"_s,
        u"   AND i.Id_Historico_Abertura_Camara = :Id_Historico_Abertura_Camara"_s,
        u"      )x,"_s,
        u"       zunta_pec.historico_abertura_camara h"_s,
        u" WHERE h.Id_Historico_Abertura_Camara = nvl(x.Id_Historico_Abertura_Camara,h.Id_Historico_Abertura_Camara)"_s,
        u"   and h.id_camara = :id_camara"_s,
        u")t"_s,
        u" GROUP BY t.status"_s,
        u")"_s,
    };
    return lines;
}

const QStringList& ReportStatements::legenda()
{
    static const QStringList lines{
        u"SELECT  /*PRG#8431*/"_s,
        u"        CLASSIFICACAO_RASTREABILIDADE"_s,
        u"       ,DESCRICAO"_s,
        u"       ,DECODE(MATURACAO,0,PH,PH_MATURADO) PH"_s,
        u"       ,MINIMO_PH"_s,
        u"       ,LIMITE_PH"_s,
        u"       ,MINIMO_PH_MATURADO"_s,
        u"       ,LIMITE_PH_MATURADO       "_s,
        u"       ,ID_CAMARA "_s,
        u"       ,DESCRICAO_PH"_s,
        u"       ,MATURACAO"_s,
        u"FROM ("_s,
        u"SELECT  A.CLASSIFICACAO_RASTREABILIDADE"_s,
        u"       ,A.CLASSIFICACAO_RASTREABILIDADE||' - '||A.DESCRICAO DESCRICAO"_s,
        u"       ,CASE WHEN (A.MINIMO_PH IS NOT NULL) AND (A.LIMITE_PH IS NOT NULL) THEN"_s,
        u"               '>= '||A.MINIMO_PH||' E <= '||A.LIMITE_PH"_s,
        u"             WHEN (A.MINIMO_PH IS NOT NULL) THEN"_s,
        u"               '>= '||A.MINIMO_PH  "_s,
        u"             WHEN (A.LIMITE_PH IS NOT NULL) THEN"_s,
        u"               '<= '||A.LIMITE_PH "_s,
        u"       END PH"_s,
        u"       ,CASE WHEN (A.MINIMO_PH_MATURADO IS NOT NULL) AND (A.LIMITE_PH_MATURADO IS NOT NULL) THEN"_s,
        u"               '>= '||A.MINIMO_PH_MATURADO||' E <= '||A.LIMITE_PH_MATURADO"_s,
        u"             WHEN (A.MINIMO_PH_MATURADO IS NOT NULL) THEN"_s,
        u"               '>= '||A.MINIMO_PH_MATURADO  "_s,
        u"             WHEN (A.LIMITE_PH_MATURADO IS NOT NULL) THEN"_s,
        u"               '<= '||A.LIMITE_PH_MATURADO"_s,
        u"       END PH_MATURADO"_s,
        u"       ,A.MINIMO_PH"_s,
        u"       ,A.LIMITE_PH"_s,
        u"       ,A.MINIMO_PH_MATURADO"_s,
        u"       ,A.LIMITE_PH_MATURADO"_s,
        u"       ,C.ID_CAMARA"_s,
        u"       ,DECODE(H.MATURACAO,0,'pH Aceito','pH Aceito Maturacao') DESCRICAO_PH"_s,
        u"       ,H.MATURACAO"_s,
        u"  FROM  ZUNTA_PEC.DESTINO_ABATE A,"_s,
        u"        ZUNTA_MAT.CAMARA C,"_s,
        u"        ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM HA,"_s,
        u"        ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA H"_s,
        u" WHERE A.CLASSIFICACAO_RASTREABILIDADE IS NOT NULL"_s,
        u"   AND A.ID_DESTINO_ABATE = HA.ID_DESTINO_ABATE"_s,
        u"   AND H.ID_HISTORICO_ABERTURA_CAMARA = HA.ID_HISTORICO_ABERTURA_CAMARA"_s,
        u"   AND H.ID_CAMARA = C.ID_CAMARA"_s,
        u"   AND H.ID_CAMARA = :ID_CAMARA"_s,
        u"   AND H.ID_HISTORICO_ABERTURA_CAMARA = :ID_HISTORICO_ABERTURA_CAMARA"_s,
        u")   "_s,
        u" GROUP BY  CLASSIFICACAO_RASTREABILIDADE"_s,
        u"          ,DESCRICAO"_s,
        u"          ,DECODE(MATURACAO,0,PH,PH_MATURADO)"_s,
        u"          ,MINIMO_PH"_s,
        u"          ,LIMITE_PH"_s,
        u"          ,MINIMO_PH_MATURADO"_s,
        u"          ,LIMITE_PH_MATURADO       "_s,
        u"          ,ID_CAMARA "_s,
        u"          ,DESCRICAO_PH"_s,
        u"          ,MATURACAO"_s,
        u" ORDER BY CLASSIFICACAO_RASTREABILIDADE"_s,
    };
    return lines;
}

const QStringList& ReportStatements::lotes()
{
    static const QStringList lines{
        u"SELECT /*PRG#8431*/ DISTINCT T.LOTE"_s,
        u"  FROM("_s,
        u"SELECT"_s,
        u"       H.ID_CAMARA,"_s,
        u"       C.NUMERO_CAMARA,"_s,
        u"       C.NUMERO_CAMARA||' - '||C.DESCRICAO DESCRICAO_CAMARA,"_s,
        u"       X.LOTE,"_s,
        u"       X.SEQUENCIAL,"_s,
        u"       X.BANDA,"_s,
        u"       X.NUMERO_DIA,"_s,
        u"       X.VALOR_PH,"_s,
        u"       X.STATUS,"_s,
        u"       X.SEQUENCIA_ABATE,"_s,
        u"       X.CLASSIFICACAO_RASTREABILIDADE"_s,
        u" FROM("_s,
        u"SELECT I.ID_HISTORICO_ABERTURA_CAMARA,"_s,
        u"       L.SEQUENCIA NUMERO_LOTE,"_s,
        u"       R.SEQUENCIA_ABATE SEQUENCIAL,"_s,
        u"       DECODE(I.BANDA,1,'A','B') BANDA,"_s,
        u"       D.NUMERO_DIA,"_s,
        u"       I.VALOR_PH,"_s,
        u"       DECODE(:ID_DESTINO_ABATE,0,I.RESULTADO_CLASSIFICACAO, ZUNTA_PEC.RESULTADO_CLASSIFICACAO_PH(I.ID_HIST_ABERTURA_CAMARA_ITEM ,:ID_DESTINO_ABATE)) STATUS,"_s,
        u"       L.SEQUENCIA LOTE,"_s,
        u"       R.SEQUENCIA_ABATE ||'-'||DECODE(I.BANDA,1,'A','B')  SEQUENCIA_ABATE,"_s,
        u"       DA.CLASSIFICACAO_RASTREABILIDADE"_s,
        u""_s,
        u"  FROM ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I,"_s,
        u"       ZUNTA_PEC.REGISTRO_ABATE R,"_s,
        u"       ZUNTA_PEC.LOTE_ABATE L,"_s,
        u"       ZUNTA_PEC.DIA D,"_s,
        u"       ZUNTA_PEC.DESTINO_ABATE DA"_s,
        u" WHERE I.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE"_s,
        u"   AND R.ID_LOTE_ABATE = L.ID_LOTE_ABATE"_s,
        u"   AND R.ID_DIA = D.ID_DIA (+)"_s,
        u"   AND I.ID_HISTORICO_ABERTURA_CAMARA = :ID_HISTORICO_ABERTURA_CAMARA"_s,
        u"   AND DA.ID_DESTINO_ABATE             = L.ID_DESTINO_ABATE"_s,
        u"      )X,"_s,
        u"       ZUNTA_PEC.HISTORICO_ABERTURA_CAMARA H,"_s,
        u"       ZUNTA_MAT.CAMARA C"_s,
        u" WHERE H.ID_CAMARA = C.ID_CAMARA"_s,
        u"   AND H.ID_HISTORICO_ABERTURA_CAMARA = NVL(X.ID_HISTORICO_ABERTURA_CAMARA,H.ID_HISTORICO_ABERTURA_CAMARA)"_s,
        u"   AND H.ID_CAMARA = :ID_CAMARA"_s,
        u")T"_s,
        u"WHERE  ("_s,
        u"      ((:SITUACAO = 0) AND (STATUS = 'EX'))"_s,
        u"      OR"_s,
        u"      ((:SITUACAO = 1) AND (STATUS <> 'EX'))"_s,
        u"      OR"_s,
        u"      (:SITUACAO = 2)"_s,
        u"       )"_s,
        u"ORDER BY T.LOTE"_s,
    };
    return lines;
}

const QList<ReportStatements::Param>& ReportStatements::relatorioParams()
{
    static const QList<Param> params{
        {u"ID_DESTINO_ABATE"_s, ParamType::Float},
        {u"SITUACAO"_s, ParamType::Integer},
        {u"id_linha_producao"_s, ParamType::Float},
        {u"data_abate"_s, ParamType::Date},
    };
    return params;
}

const QList<ReportStatements::Param>& ReportStatements::relatorioItemParams()
{
    static const QList<Param> params{
        {u"ID_DESTINO_ABATE"_s, ParamType::Float},
        {u"Id_Historico_Abertura_Camara"_s, ParamType::Float},
        {u"id_camara"_s, ParamType::Float},
        {u"SITUACAO"_s, ParamType::Integer},
    };
    return params;
}

const QList<ReportStatements::Param>& ReportStatements::totalParams()
{
    static const QList<Param> params{
        {u"ID_DESTINO_ABATE"_s, ParamType::Float},
        {u"Id_Historico_Abertura_Camara"_s, ParamType::Float},
        {u"id_camara"_s, ParamType::Float},
    };
    return params;
}

const QList<ReportStatements::Param>& ReportStatements::legendaParams()
{
    static const QList<Param> params{
        {u"ID_CAMARA"_s, ParamType::Float},
        {u"ID_HISTORICO_ABERTURA_CAMARA"_s, ParamType::Float},
    };
    return params;
}

const QList<ReportStatements::Param>& ReportStatements::lotesParams()
{
    static const QList<Param> params{
        {u"ID_DESTINO_ABATE"_s, ParamType::Float},
        {u"Id_Historico_Abertura_Camara"_s, ParamType::Float},
        {u"id_camara"_s, ParamType::Float},
        {u"SITUACAO"_s, ParamType::Integer},
    };
    return params;
}

const QList<ReportStatements::Param>& ReportStatements::emissionDateSettingParams()
{
    static const QList<Param> params{
        {u"codigo_empresa"_s, ParamType::Float},
    };
    return params;
}

} // namespace phmap
