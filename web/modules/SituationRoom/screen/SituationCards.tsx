import type { ReactNode } from 'react';
import type {
  SituationAlert,
  SituationKpi,
  SituationRanking,
  SituationRankingRow,
} from '../data/situationTypes';
import { ProgressRing, Sparkline } from './SituationDrawings';
import { SR_ICONS } from './situationIcons';

export function AlertCard({
  data,
  icon,
  title,
  onClick,
}: {
  data: SituationAlert;
  icon: ReactNode;
  title: string;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      className={`sr-card sr-alert sev-${data.severity}`}
      data-alert={data.key}
      onClick={onClick}
    >
      <span className="sr-alert-bar" />
      <span className="sr-alert-icon">{icon}</span>
      <span className="sr-alert-count">{data.count}</span>
      <span className="sr-alert-title">{title}</span>
      <span className="sr-alert-meta">
        {data.meta} · {data.cta} →
      </span>
    </button>
  );
}

export function DeltaBadge({ dir, delta }: { dir: SituationKpi['dir']; delta: number }) {
  if (dir === 'flat' || !(Math.abs(delta) > 0.1)) return <span className="sr-delta">—</span>;
  const Chevron = dir === 'up' ? SR_ICONS.chevronUp : SR_ICONS.chevronDown;
  return (
    <span className={`sr-delta ${dir === 'up' ? 'up' : 'down'}`}>
      <Chevron size={10} />
      {delta > 0 ? '+' : ''}
      {delta}%
    </span>
  );
}

export function KpiCard({
  data,
  title,
  onClick,
}: {
  data: SituationKpi;
  title: string;
  onClick: () => void;
}) {
  return (
    <button type="button" className="sr-card sr-kpi" data-kpi={data.key} onClick={onClick}>
      <span className="sr-kpi-head">
        <span className="sr-kpi-title">{title}</span>
        <DeltaBadge dir={data.dir} delta={data.delta} />
      </span>
      <span className="sr-kpi-body">
        <ProgressRing pct={data.pct} />
        <span className="sr-kpi-figures">
          <span className="sr-kpi-value">
            {data.formatted}
            <small className="sr-unit">{data.unit}</small>
          </span>
          <span className="sr-kpi-subtitle">{data.subtitle}</span>
        </span>
      </span>
      <span className="sr-kpi-foot">
        <Sparkline
          data={data.sparkline}
          color={data.dir === 'down' ? 'var(--sr-danger)' : 'var(--sr-success)'}
        />
      </span>
    </button>
  );
}

export function EmptyState({
  icon,
  title,
  text,
  action,
}: {
  icon?: ReactNode;
  title: string;
  text: string;
  action?: { label: string; onClick: () => void };
}) {
  return (
    <div className="sr-empty">
      {icon && <span className="sr-empty-icon">{icon}</span>}
      <strong>{title}</strong>
      <span>{text}</span>
      {action && (
        <button type="button" className="sr-empty-action" onClick={action.onClick}>
          {action.label}
        </button>
      )}
    </div>
  );
}

export function RankingCard({
  data,
  title,
  hint,
  onRowClick,
  onSeeAll,
}: {
  data: SituationRanking;
  title: string;
  hint: string;
  onRowClick: (row: SituationRankingRow) => void;
  onSeeAll?: () => void;
}) {
  const remaining = Math.max(0, data.totalAvailable - data.rows.length);
  return (
    <section className="sr-card sr-ranking" data-ranking={data.key} aria-label={title}>
      <header className="sr-ranking-head">
        <span className="sr-ranking-title">{title}</span>
        <span className="sr-ranking-hint">{hint}</span>
      </header>
      {data.rows.length === 0 ? (
        <EmptyState
          title="Sin datos suficientes"
          text="Registrá pesajes o eventos para que aparezcan aquí."
        />
      ) : (
        <div className="sr-ranking-rows">
          {data.rows.map((row, i) => (
            <button
              type="button"
              key={`${row.rank}-${row.code}`}
              className={`sr-ranking-row${i === 0 ? ' first' : ''}`}
              onClick={() => onRowClick(row)}
            >
              <span className="sr-rank">{String(row.rank).padStart(2, '0')}</span>
              <span className="sr-ranking-who">
                <span className="sr-code">{row.code}</span>
                <span className="sr-name">{row.name}</span>
              </span>
              <span className="sr-ranking-val">
                {row.val}
                <small className="sr-unit">{row.unit}</small>
              </span>
              <span className="sr-ranking-bar">
                <span
                  className={row.down ? 'down' : undefined}
                  style={{ width: `${Math.max(5, row.pct)}%` }}
                  data-testid="ranking-bar"
                />
              </span>
            </button>
          ))}
        </div>
      )}
      <footer className="sr-ranking-foot">
        <span>{remaining > 0 ? `+${remaining} más` : '—'}</span>
        {onSeeAll && (
          <button type="button" className="sr-link" onClick={onSeeAll}>
            VER TODO →
          </button>
        )}
      </footer>
    </section>
  );
}

const Block = ({ w, h, r = 4 }: { w: number | string; h: number; r?: number }) => (
  <span className="sr-shimmer" style={{ width: w, height: h, borderRadius: r }} />
);

export function AlertCardSkeleton() {
  return (
    <div className="sr-card sr-alert sr-skeleton" aria-hidden="true">
      <Block w={28} h={28} r={7} />
      <Block w="60%" h={26} />
      <Block w="90%" h={10} />
      <Block w="50%" h={10} />
    </div>
  );
}

export function KpiCardSkeleton() {
  return (
    <div className="sr-card sr-kpi sr-skeleton" aria-hidden="true">
      <span className="sr-kpi-head">
        <Block w={80} h={10} />
        <Block w={54} h={16} />
      </span>
      <span className="sr-kpi-body">
        <Block w={64} h={64} r={32} />
        <span className="sr-kpi-figures" style={{ gap: 8, flex: 1 }}>
          <Block w="70%" h={24} />
          <Block w="90%" h={10} />
        </span>
      </span>
      <Block w="100%" h={28} />
    </div>
  );
}

export function RankingCardSkeleton() {
  return (
    <div className="sr-card sr-ranking sr-skeleton" aria-hidden="true">
      <span className="sr-ranking-head">
        <Block w={140} h={14} />
        <Block w={90} h={10} />
      </span>
      {Array.from({ length: 5 }, (_, i) => (
        <span key={i} className="sr-ranking-row">
          <Block w={18} h={10} />
          <Block w="70%" h={10} />
          <Block w={40} h={10} />
        </span>
      ))}
    </div>
  );
}
