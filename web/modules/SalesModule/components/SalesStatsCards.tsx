import { formatCurrency } from '@/platform/rates/formatRates';
import { MissingRate } from '@/platform/rates/MissingRate';
import { useTheme } from '@/ui/theme';
import type { SalesStats } from '../services/salesStats';

const grouping = new Intl.NumberFormat();

/** The four figures of the last four sales of each kind. */
export function SalesStatsCards({ stats }: { stats: SalesStats }) {
  const { theme } = useTheme();
  const compact = theme === 'nothing' || theme === 'aurora';
  const cards = [
    { label: 'Prom. Vaca (4 sem)', value: stats.avgVaca4Sem.toFixed(1), unit: 'L/día' },
    { label: 'Prom. Búfala (4 sem)', value: stats.avgBufala4Sem.toFixed(1), unit: 'L/día' },
    {
      label: 'Ingreso Semanal P2P',
      value:
        stats.ingresoSemanalP2P === null ? (
          <MissingRate rate={stats.ingresoSinTasa ?? 'BCV'} />
        ) : (
          `$${formatCurrency(stats.ingresoSemanalP2P, 2)}`
        ),
      unit: stats.ingresoSemanalP2P === null ? '' : 'USD',
      highlight: true,
    },
    { label: 'Total Litros (4 sem)', value: grouping.format(stats.totalLitros4Sem), unit: 'L' },
  ];
  return (
    <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
      {cards.map((card) => (
        <div
          key={card.label}
          role="group"
          aria-label={card.label}
          className={`stat-card ${compact ? 'nothing-stat-card' : ''} ${
            card.highlight ? 'border-accent/60 ring-1 ring-accent/30' : ''
          }`}
        >
          {compact ? (
            <>
              <p className="nothing-label text-xs text-content-muted">{card.label}</p>
              <p className="nothing-value text-xl font-bold text-content">
                {card.value}
                <span className="nothing-unit ml-1 text-xs font-normal text-content-muted">{card.unit}</span>
              </p>
            </>
          ) : (
            <>
              <p className="text-xs uppercase tracking-wide text-content-muted">{card.label}</p>
              <p className="text-xl font-bold text-accent">
                {card.value} <span className="text-xs font-normal text-content-muted">{card.unit}</span>
              </p>
            </>
          )}
        </div>
      ))}
    </div>
  );
}
