import { useEffect, useState } from 'react';
import {
  calvingBarHeight,
  loadReproductionKpis,
  SPECIES_REPRODUCTION_TARGETS,
  targetSpecies,
  type ReproductionKpis,
} from '../services/reproductionKpiService';
import type { ReproductionPopulationStats } from '../services/reproductionPopulationStats';
import type { ReproductionDashboardItem } from '../services/reproductionTypes';

interface Props {
  items: ReproductionDashboardItem[];
  loading: boolean;
  population: ReproductionPopulationStats;
}

function Card({ title, value, line, met }: { title: string; value: string; line: string; met?: boolean }) {
  return (
    <div data-testid="kpi-card" className="rounded-xl border border-edge bg-surface-card p-4">
      <div className="flex items-center justify-between text-sm text-content-muted">
        <span>{title}</span>
        {met !== undefined && (
          <span
            aria-label={met ? 'Meta cumplida' : 'Meta no cumplida'}
            className={`h-2.5 w-2.5 rounded-full ${met ? 'bg-emerald-500' : 'bg-red-500'}`}
          />
        )}
      </div>
      <p className="mt-1 text-2xl font-semibold text-content">{value}</p>
      <p className="text-xs text-content-muted">{line}</p>
    </div>
  );
}

export default function ReproductionKpisTab({ items, loading, population }: Props) {
  const [remote, setRemote] = useState<ReproductionKpis | null>(null);
  const count = items.length;

  useEffect(() => {
    let open = true;
    loadReproductionKpis()
      .then((kpis) => open && setRemote(kpis))
      .catch(() => open && setRemote(null));
    return () => {
      open = false;
    };
  }, [count]);

  if (loading) return <p className="p-6 text-sm text-content-muted">Calculando KPIs reproductivos...</p>;
  if (items.length === 0 && population.diagnosedCount === 0) {
    return (
      <div className="rounded-xl border border-edge bg-surface-card p-8 text-center">
        <h3 className="text-base font-semibold text-content">Sin datos reproductivos</h3>
        <p className="text-sm text-content-muted">
          Registra partos, carga preñeces o palpaciones para ver los KPIs del hato
        </p>
      </div>
    );
  }
  const targets = SPECIES_REPRODUCTION_TARGETS[targetSpecies(items)];
  const show = (value: number | undefined, sample: number | undefined) =>
    value !== undefined && sample !== undefined && sample > 0;

  return (
    <div className="flex flex-col gap-6">
      <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
        <Card
          title="Tasa de Preñez"
          value={`${population.pregnancyRate.toFixed(1)}%`}
          line={`${population.pregnantCount} de ${population.diagnosedCount} palpadas`}
          met={population.pregnancyRate >= 50}
        />
        <Card
          title="Preñadas"
          value={String(population.pregnantCount)}
          line="Ciclos + preñeces + palpación"
        />
        <Card title="Vacías" value={String(population.vaciasCount)} line="Última palpación negativa" />
        <Card
          title="Palpadas"
          value={String(population.diagnosedCount)}
          line="Con última palpación (preñadas + vacías)"
        />
      </div>
      {remote && (
        <section className="flex flex-col gap-3">
          <h3 className="text-base font-semibold text-content">Indicadores Ganaderos</h3>
          <div className="grid grid-cols-2 gap-3 lg:grid-cols-5">
            {show(remote.avgCalvingIntervalDays, remote.calvingIntervalSample) && (
              <Card
                title="ICI (Intervalo Partos)"
                value={`${remote.avgCalvingIntervalDays!.toFixed(0)}d`}
                line={`n=${remote.calvingIntervalSample} · meta ≤${targets.iciTarget}d`}
                met={remote.avgCalvingIntervalDays! <= targets.iciTarget}
              />
            )}
            {show(remote.avgServicesPerConception, remote.conceivedCyclesSample) && (
              <Card
                title="Servicios / Concepción"
                value={remote.avgServicesPerConception!.toFixed(1)}
                line={`n=${remote.conceivedCyclesSample} preñeces`}
                met={remote.avgServicesPerConception! <= 2}
              />
            )}
            {show(remote.lossRate, remote.confirmedPregnanciesCount) && (
              <Card
                title="Tasa de Aborto"
                value={`${remote.lossRate!.toFixed(1)}%`}
                line={`${remote.lossCount ?? 0} de ${remote.confirmedPregnanciesCount} preñeces`}
                met={remote.lossRate! <= 5}
              />
            )}
            {show(remote.firstCalvingAgeMonths, remote.firstCalvingSample) && (
              <Card
                title="Edad 1er Parto"
                value={`${remote.firstCalvingAgeMonths!.toFixed(1)}m`}
                line={`n=${remote.firstCalvingSample} · meta ≤${targets.firstCalvingMonthsTarget}m`}
                met={remote.firstCalvingAgeMonths! <= targets.firstCalvingMonthsTarget}
              />
            )}
            {show(remote.calvedLast12mRate, remote.activeDamsCount) && (
              <Card
                title="% Paridas 12m"
                value={`${remote.calvedLast12mRate!.toFixed(1)}%`}
                line={`${remote.calvedLast12mCount ?? 0} de ${remote.activeDamsCount} hembras`}
                met={remote.calvedLast12mRate! >= 70}
              />
            )}
          </div>
        </section>
      )}
      {remote?.monthlyCalvingDistribution && remote.monthlyCalvingDistribution.length > 0 && (
        <section className="flex flex-col gap-3">
          <h3 className="text-base font-semibold text-content">Partos por Mes (últimos 12)</h3>
          <div className="flex h-40 items-end gap-2 rounded-xl border border-edge bg-surface-card p-4">
            {remote.monthlyCalvingDistribution.map((month) => (
              <div
                key={month.ym}
                className="flex h-full flex-1 flex-col items-center justify-end gap-1 text-xs"
              >
                <span className="text-content">{month.count}</span>
                <div
                  className="w-full rounded-t bg-accent"
                  style={{ height: `${calvingBarHeight(month.count, remote.monthlyCalvingDistribution!)}%` }}
                />
                <span className="text-content-muted">{month.ym.split('-')[1]}</span>
              </div>
            ))}
          </div>
        </section>
      )}
      {remote?.topSires && remote.topSires.length > 0 && (
        <section className="flex flex-col gap-3">
          <h3 className="text-base font-semibold text-content">Performance por Toro</h3>
          <table className="w-full text-sm">
            <thead className="text-left text-content-muted">
              <tr>
                <th>Toro</th>
                <th>Servicios</th>
                <th>Preñeces</th>
                <th>% Preñez</th>
              </tr>
            </thead>
            <tbody>
              {remote.topSires.map((sire) => (
                <tr key={sire.sire_animal_id} className="text-content">
                  <td>
                    {sire.sire_code || '—'}
                    {sire.sire_name ? ` ${sire.sire_name}` : ''}
                  </td>
                  <td>{sire.services}</td>
                  <td>{sire.pregnancies}</td>
                  <td className={sire.pregnancy_rate >= 50 ? 'text-emerald-500' : 'text-red-500'}>
                    {Number(sire.pregnancy_rate).toFixed(1)}%
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </section>
      )}
    </div>
  );
}
