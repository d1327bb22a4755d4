// The dashboard's vocabulary: one title and one hint per alert, indicator and ranking, and the
// indicator periods. The order of each table is the order of the editor's switches.
import type {
  SituationAlertKey,
  SituationKpiKey,
  SituationKpiPeriod,
  SituationRankingKey,
} from '../data/situationTypes';

export interface SituationLabel {
  title: string;
  hint: string;
}

export const ALERT_LABELS: Record<SituationAlertKey, SituationLabel> = {
  treatments_overdue: { title: 'Tratamientos vencidos', hint: 'Próxima dosis ya pasó' },
  cows_open_no_heat: { title: 'Vacas abiertas sin calor', hint: '>60 días post-parto' },
  pregnancy_no_diagnosis: { title: 'Preñeces sin diagnóstico', hint: '>45 días del servicio' },
  animals_no_weighing: { title: 'Vacas lactando sin pesaje', hint: '>30 días sin registro de leche' },
  documents_expiring: { title: 'Documentos por vencer', hint: '≤30 días' },
  mortality_30d: { title: 'Mortalidad últimos 30d', hint: 'Tasa del hato' },
};

export const KPI_LABELS: Record<SituationKpiKey, SituationLabel> = {
  milk_per_day: { title: 'Leche / día', hint: 'Producción diaria promedio en el período' },
  gdp_ceba: { title: 'GDP ceba', hint: 'Ganancia diaria promedio del hato en ceba' },
  pregnancy_rate: { title: 'Tasa preñez', hint: 'Preñadas / palpadas (diagnosticadas)' },
};

export const RANKING_LABELS: Record<SituationRankingKey, SituationLabel> = {
  top_milk_producers: { title: 'Top productoras leche', hint: 'Lts/día promedio 7d' },
  top_gdp_ceba: { title: 'Top GDP ceba', hint: 'Kg/día desde entrada' },
  bottom_gdp_ceba: { title: 'Bottom GDP ceba', hint: 'Candidatos a venta' },
  cull_candidates: { title: 'Candidatas a descarte', hint: 'IEP alto + baja producción' },
  best_mothers: { title: 'Mejores madres', hint: 'Crías destetadas (conteo)' },
  ceba_days_by_lote: { title: 'Días promedio ceba', hint: 'Por lote' },
};

export const SITUATION_KPI_PERIODS: readonly SituationKpiPeriod[] = ['7d', '30d', '90d', 'ytd'];

export const SITUATION_KPI_PERIOD_LABELS: Record<SituationKpiPeriod, string> = {
  '7d': '7d',
  '30d': '30d',
  '90d': '90d',
  ytd: 'YTD',
};
