import type { Orientation } from '../reportTypes';
import type { ReportTemplateConfig } from './templatePresets';

interface Props {
  config: ReportTemplateConfig;
  logoUrl?: string | null;
  farmName: string;
  reportTitle: string;
  reportSubtitle?: string;
  orientation: Orientation;
  today: string;
}

const muted = '#6B7280';

export function ReportHeader({
  config,
  logoUrl,
  farmName,
  reportTitle,
  reportSubtitle,
  orientation,
  today,
}: Props) {
  const { layout, titleSize, subtitleSize, headerBorder } = config;
  if (layout === 'balance') {
    return (
      <div style={{ textAlign: 'center', borderBottom: headerBorder, padding: '10px', marginBottom: '16px' }}>
        <div
          style={{
            fontSize: titleSize,
            fontWeight: 700,
            textTransform: 'uppercase',
            letterSpacing: '0.04em',
          }}
        >
          {reportTitle}
        </div>
        {reportSubtitle && (
          <div style={{ fontSize: subtitleSize, color: muted, marginTop: 4 }}>{reportSubtitle}</div>
        )}
        <div
          style={{
            display: 'flex',
            justifyContent: 'space-between',
            fontSize: 9,
            color: '#374151',
            marginTop: 8,
          }}
        >
          <span>
            <b>Fundo:</b> {farmName}
          </span>
          <span>
            <b>Generado:</b> {today}
          </span>
        </div>
      </div>
    );
  }
  if (layout === 'journal' || layout === 'control') {
    return (
      <div
        style={{
          display: 'flex',
          justifyContent: 'space-between',
          alignItems: 'flex-start',
          borderBottom: headerBorder,
          paddingBottom: 8,
          marginBottom: 10,
        }}
      >
        <div>
          <div style={{ fontSize: titleSize, fontWeight: 700, letterSpacing: '-0.3px' }}>{reportTitle}</div>
          {reportSubtitle && (
            <div
              style={{
                fontSize: subtitleSize,
                color: muted,
                marginTop: 2,
                textTransform: 'uppercase',
                letterSpacing: '0.05em',
              }}
            >
              {reportSubtitle}
            </div>
          )}
        </div>
        <div style={{ textAlign: 'right', fontSize: 8, color: muted, lineHeight: 1.8 }}>
          <div>{farmName}</div>
          <div>Generado: {today}</div>
          <div>Formato: Carta {orientation === 'portrait' ? 'vertical' : 'horizontal'}</div>
        </div>
      </div>
    );
  }
  return (
    <div
      style={{
        display: 'flex',
        justifyContent: 'space-between',
        alignItems: 'center',
        borderBottom: headerBorder,
        paddingBottom: 8,
        marginBottom: 10,
      }}
    >
      <div style={{ display: 'flex', alignItems: 'center', gap: 10 }}>
        {logoUrl && (
          <img src={logoUrl} alt="Logo" style={{ height: 32, width: 'auto', objectFit: 'contain' }} />
        )}
        <div>
          <div style={{ fontSize: 14, fontWeight: 700, color: '#111827', letterSpacing: '-0.3px' }}>
            {farmName}
          </div>
          <div
            style={{
              fontSize: 9,
              color: muted,
              fontWeight: 500,
              textTransform: 'uppercase',
              letterSpacing: '0.05em',
            }}
          >
            Sistema de Gestión Ganadera
          </div>
        </div>
      </div>
      <div style={{ textAlign: 'right' }}>
        <div style={{ fontSize: titleSize, fontWeight: 700, color: '#111827' }}>{reportTitle}</div>
        {reportSubtitle && (
          <div style={{ fontSize: subtitleSize, color: muted, marginTop: 1 }}>{reportSubtitle}</div>
        )}
        <div style={{ fontSize: 8, color: muted, marginTop: 2 }}>Generado: {today}</div>
      </div>
    </div>
  );
}
