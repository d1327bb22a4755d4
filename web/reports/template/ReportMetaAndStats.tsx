import type { Orientation, ReportMetaField, ReportStat } from '../reportTypes';
import type { ReportTemplateConfig } from './templatePresets';

const label = { textTransform: 'uppercase', fontWeight: 700, color: '#6B7280' } as const;

export function ReportMetaFields({
  fields,
  config,
  orientation,
}: {
  fields: ReportMetaField[];
  config: ReportTemplateConfig;
  orientation: Orientation;
}) {
  if (fields.length === 0) return null;
  const { layout } = config;
  if (layout === 'journal' || layout === 'balance') {
    const balance = layout === 'balance';
    return (
      <div
        style={{
          display: 'grid',
          gridTemplateColumns: `repeat(${Math.min(fields.length, config.metaColumns)}, 1fr)`,
          gap: 6,
          marginBottom: balance ? 14 : 10,
        }}
      >
        {fields.map((f, i) => (
          <div
            key={i}
            style={{
              background: '#fff',
              border: `1px solid ${balance ? '#D1D5DB' : '#BDBDBD'}`,
              borderRadius: 4,
              padding: balance ? '8px 10px' : '4px 6px',
              minHeight: balance ? 52 : 40,
            }}
          >
            <div style={{ ...label, fontSize: balance ? 8 : 7, letterSpacing: '0.06em', marginBottom: 2 }}>
              {f.label}
            </div>
            <div
              style={{
                fontSize: balance ? 10 : 9,
                color: '#111827',
                fontWeight: 600,
                overflowWrap: 'anywhere',
                minHeight: balance ? 16 : 14,
              }}
            >
              {f.value || '-'}
            </div>
          </div>
        ))}
      </div>
    );
  }
  const control = layout === 'control';
  return (
    <div
      style={{
        display: 'flex',
        flexWrap: 'wrap',
        gap: control ? 14 : 12,
        marginBottom: control ? 8 : 10,
        fontSize: 9,
      }}
    >
      {fields.map((f, i) => (
        <div key={i} style={{ display: 'flex', alignItems: 'flex-end', gap: 4 }}>
          <span style={{ ...label, fontSize: 8, letterSpacing: '0.05em', color: '#374151' }}>{f.label}:</span>
          <span
            style={{
              borderBottom: `1px solid ${control ? '#9CA3AF' : '#D1D5DB'}`,
              minWidth: orientation === 'portrait' ? 110 : 130,
              minHeight: 14,
              color: '#111827',
            }}
          >
            {f.value || '-'}
          </span>
        </div>
      ))}
    </div>
  );
}

export function ReportStats({
  stats,
  config,
  orientation,
}: {
  stats: ReportStat[];
  config: ReportTemplateConfig;
  orientation: Orientation;
}) {
  if (stats.length === 0) return null;
  if (config.layout === 'balance') {
    const columns = Math.min(
      stats.length,
      orientation === 'portrait' ? config.statColumnsPortrait : config.statColumnsLandscape,
    );
    return (
      <div
        style={{ display: 'grid', gridTemplateColumns: `repeat(${columns}, 1fr)`, gap: 6, marginBottom: 14 }}
      >
        {stats.map((s, i) => (
          <div
            key={i}
            style={{
              background: '#fff',
              textAlign: 'center',
              border: '1.5px solid #111827',
              borderRadius: 2,
              padding: '6px 8px',
              minHeight: 56,
            }}
          >
            <div style={{ ...label, fontSize: 7, letterSpacing: '0.06em' }}>{s.label}</div>
            <div
              style={{
                marginTop: 2,
                display: 'flex',
                justifyContent: 'center',
                alignItems: 'baseline',
                gap: 3,
              }}
            >
              <span style={{ fontSize: 15, fontWeight: 700, color: '#111827' }}>{s.value}</span>
              {s.unit && <span style={{ fontSize: 8, color: '#6B7280', fontWeight: 500 }}>{s.unit}</span>}
            </div>
          </div>
        ))}
      </div>
    );
  }
  return (
    <div style={{ display: 'flex', flexWrap: 'wrap', gap: 4, marginBottom: 8 }}>
      {stats.map((s, i) => (
        <div
          key={i}
          style={{
            background: '#fff',
            border: '1px solid #D1D5DB',
            borderRadius: 3,
            padding: '4px 8px',
            display: 'flex',
            alignItems: 'baseline',
            gap: 4,
            whiteSpace: 'nowrap',
          }}
        >
          <span style={{ ...label, fontSize: 7, letterSpacing: '0.05em' }}>{s.label}</span>
          <span style={{ fontSize: 11, fontWeight: 700, color: '#111827' }}>{s.value}</span>
          {s.unit && <span style={{ fontSize: 7, color: '#6B7280', fontWeight: 500 }}>{s.unit}</span>}
        </div>
      ))}
    </div>
  );
}
