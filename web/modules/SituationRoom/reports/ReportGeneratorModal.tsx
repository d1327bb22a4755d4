// "Generador de Informes": the fixed monthly sections, generated together, previewed as white
// pages behind a cover, and exported as one PDF or JPG of the whole preview.
import { useRef, useState } from 'react';
import { FileText, Loader2, X } from 'lucide-react';
import { useHacienda } from '@/core';
import { farmClockDate } from '@/platform/bridge';
import {
  WhiteReportTemplate,
  exportReportPdfOrImage,
  type Orientation,
  type ReportMetaField,
} from '@/reports';
import {
  REPORT_SECTIONS,
  REPORT_SECTION_PRESETS,
  type ReportSection,
  type ReportSectionData,
} from './reportSections';
import { generateReportSection } from './reportGenerators';
import { LoadFailure } from '@/ui/notices/LoadFailure';
import { monthText, todayText } from './reportRules';
import { Modal } from '@/ui/dialogs';

interface SectionResult {
  type: ReportSection;
  data: ReportSectionData;
}

const ALL_KEYS = REPORT_SECTIONS.map((s) => s.key);
const sectionInfo = (key: ReportSection) => REPORT_SECTIONS.find((s) => s.key === key)!;

function metaFor(key: ReportSection, farm: string, now: Date): ReportMetaField[] {
  const today = todayText(now);
  const month = monthText(now);
  const rest: Record<ReportSection, [string, string][]> = {
    production: [
      ['Periodo', month],
      ['Informe', 'Produccion mensual'],
    ],
    health: [
      ['Informe', 'Plan sanitario'],
      ['Enfoque', 'Protocolos pendientes'],
    ],
    reproduction: [
      ['Informe', 'Estado reproductivo'],
      ['Cobertura', 'Hato activo'],
    ],
    financial: [
      ['Periodo', month],
      ['Moneda base', 'USD'],
      ['Referencia Bs', 'P2P'],
    ],
    ceba_targets: [
      ['Informe', 'Animales próximos a venta'],
      ['Base de cálculo', 'GDP últimos 2 pesajes'],
    ],
    inventory_changes: [
      ['Informe', 'Variaciones de inventario'],
      ['Periodo', month],
    ],
  };
  return [
    { label: 'Fundo', value: farm },
    ...rest[key].map(([label, value]) => ({ label, value })),
    { label: 'Generado', value: today },
  ];
}

export function ReportGeneratorModal({ onClose }: { onClose: () => void }) {
  const { getDisplayName, getLogoUrl } = useHacienda();
  const [selection, setSelection] = useState<ReportSection[]>([]);
  const [results, setResults] = useState<SectionResult[]>([]);
  const [generating, setGenerating] = useState(false);
  const [exporting, setExporting] = useState(false);
  const [failure, setFailure] = useState<unknown>(null);
  const [orientation, setOrientation] = useState<Orientation>('portrait');
  const previewRef = useRef<HTMLDivElement>(null);

  const toggle = (key: ReportSection) =>
    setSelection((s) => (s.includes(key) ? s.filter((k) => k !== key) : [...s, key]));
  const backToSelection = () => {
    setSelection([]);
    setResults([]);
    setFailure(null);
  };

  const generate = async () => {
    const keys = [...selection];
    setFailure(null);
    setResults([]);
    setGenerating(true);
    try {
      const data = await Promise.all(keys.map((key) => generateReportSection(key)));
      setResults(keys.map((type, i) => ({ type, data: data[i] })));
    } catch (failure) {
      setResults([]);
      setFailure(failure ?? new Error());
    } finally {
      setGenerating(false);
    }
  };

  const exportAs = async (format: 'pdf' | 'jpg') => {
    setExporting(true);
    try {
      const base =
        results.length === 1 ? results[0].data.filenameBase : `informe_consolidado_${results.length}`;
      await exportReportPdfOrImage(previewRef.current, base, format, orientation);
    } catch (failure) {
      console.error('Export error:', failure);
    } finally {
      setExporting(false);
    }
  };

  const now = farmClockDate();
  const farm = getDisplayName();
  const showResults = results.length > 0 && !generating;
  const summary =
    selection.length === 0
      ? 'Ninguna sección seleccionada'
      : selection.length === ALL_KEYS.length
        ? 'Todas las secciones'
        : `${selection.length} de 6 secciones`;

  return (
    <Modal isOpen onClose={onClose} labelledBy="report-generator-title" className="max-w-[1024px]">
      <div className="flex max-h-[90vh] w-full flex-col overflow-hidden rounded-2xl border border-edge bg-surface-main">
        <header className="flex items-center gap-3 border-b border-edge p-4">
          <FileText size={20} className="text-accent" aria-hidden="true" />
          <div className="flex-1">
            <h2 id="report-generator-title" className="font-bold text-content">
              Generador de Informes
            </h2>
            <p className="text-xs text-content-muted">Combina 1–4 secciones en un PDF consolidado</p>
          </div>
          <button type="button" className="btn btn-ghost" onClick={onClose} aria-label="Cerrar">
            <X size={18} aria-hidden="true" />
          </button>
        </header>
        <div className="flex-1 overflow-y-auto p-4">
          {generating ? (
            <p className="flex items-center justify-center gap-2 py-10 text-content" role="status">
              <Loader2 size={18} className="animate-spin" aria-hidden="true" />
              Generando {selection.length > 1 ? `${selection.length} secciones en paralelo...` : 'informe...'}
            </p>
          ) : failure != null ? (
            <div className="space-y-3 py-6">
              <LoadFailure title="No se pudo generar el informe" failure={failure} onRetry={generate} />
              <p className="text-center">
                <button type="button" className="text-sm text-accent underline" onClick={backToSelection}>
                  Volver
                </button>
              </p>
            </div>
          ) : showResults ? (
            <div className="space-y-3">
              <div className="flex flex-wrap items-center gap-2">
                <button type="button" className="btn btn-ghost text-sm" onClick={backToSelection}>
                  ← Elegir otras secciones
                </button>
                <span className="flex-1" />
                <div role="group" aria-label="Hoja" className="flex items-center gap-1 text-sm">
                  <span className="text-content-muted">Hoja</span>
                  {(['portrait', 'landscape'] as const).map((o) => (
                    <button
                      key={o}
                      type="button"
                      aria-pressed={orientation === o}
                      onClick={() => setOrientation(o)}
                      className={`rounded px-2 py-1 ${orientation === o ? 'bg-accent text-white' : 'text-content'}`}
                    >
                      {o === 'portrait' ? 'Vertical' : 'Horizontal'}
                    </button>
                  ))}
                </div>
                <button
                  type="button"
                  className="btn btn-primary"
                  disabled={exporting}
                  onClick={() => void exportAs('pdf')}
                >
                  PDF
                </button>
                <button
                  type="button"
                  className="btn btn-primary"
                  disabled={exporting}
                  onClick={() => void exportAs('jpg')}
                >
                  JPG
                </button>
              </div>
              <p className="text-xs text-content-muted">
                Carta {orientation === 'portrait' ? 'vertical' : 'horizontal'}
                {results.length > 1 ? ` · ${results.length} secciones consolidadas` : ''}
              </p>
              <div className="overflow-x-auto">
                <div
                  ref={previewRef}
                  data-testid="report-preview"
                  className="mx-auto bg-white"
                  style={{ maxWidth: orientation === 'portrait' ? 820 : 1060 }}
                >
                  {results.length > 1 && (
                    <div
                      data-testid="report-cover"
                      style={{
                        background: '#fff',
                        color: '#111827',
                        padding: '40px 32px',
                        marginBottom: 20,
                        borderBottom: '2px solid #E5E7EB',
                      }}
                    >
                      <p
                        style={{
                          fontSize: 11,
                          fontWeight: 700,
                          textTransform: 'uppercase',
                          letterSpacing: '0.1em',
                          color: '#6B7280',
                        }}
                      >
                        Informe Consolidado
                      </p>
                      <p style={{ fontSize: 22, fontWeight: 800 }}>{farm}</p>
                      <p style={{ fontSize: 12, color: '#6B7280' }}>
                        Generado {todayText(now)} · {monthText(now)}
                      </p>
                      <p
                        style={{
                          fontSize: 11,
                          fontWeight: 600,
                          textTransform: 'uppercase',
                          letterSpacing: '0.08em',
                          color: '#6B7280',
                          marginTop: 16,
                        }}
                      >
                        Contenido
                      </p>
                      <ol style={{ listStyle: 'decimal', paddingLeft: 20 }}>
                        {results.map((r) => {
                          const info = sectionInfo(r.type);
                          return (
                            <li key={r.type} data-testid="report-cover-entry">
                              {info.icon} <span style={{ fontWeight: 600 }}>{info.label}</span>{' '}
                              <span style={{ color: '#6B7280' }}>
                                {r.data.stats.length} indicadores · {r.data.rows.length} filas
                              </span>
                            </li>
                          );
                        })}
                      </ol>
                    </div>
                  )}
                  {results.map((r, i) => (
                    <div
                      key={r.type}
                      data-testid="report-section-page"
                      style={
                        results.length > 1 && i > 0
                          ? { marginTop: 32, paddingTop: 32, borderTop: '1px dashed #D1D5DB' }
                          : undefined
                      }
                    >
                      <WhiteReportTemplate
                        logoUrl={getLogoUrl()}
                        farmName={farm}
                        reportTitle={r.data.title}
                        reportSubtitle={sectionInfo(r.type).description}
                        stats={r.data.stats}
                        columns={r.data.columns}
                        rows={r.data.rows}
                        footerLabel={r.data.footerLabel}
                        metaFields={metaFor(r.type, farm, now)}
                        orientation={orientation}
                        templatePreset={REPORT_SECTION_PRESETS[r.type].templatePreset}
                      />
                    </div>
                  ))}
                </div>
              </div>
            </div>
          ) : (
            <div className="space-y-3">
              <div className="flex items-center gap-2">
                <h3 className="flex-1 font-semibold text-content">Secciones a incluir</h3>
                <button
                  type="button"
                  className="btn btn-ghost text-xs"
                  onClick={() => setSelection(ALL_KEYS)}
                >
                  Todas
                </button>
                <button type="button" className="btn btn-ghost text-xs" onClick={backToSelection}>
                  Limpiar
                </button>
              </div>
              <div className="grid grid-cols-1 gap-2 md:grid-cols-2">
                {REPORT_SECTIONS.map((s) => {
                  const on = selection.includes(s.key);
                  return (
                    <button
                      key={s.key}
                      type="button"
                      role="checkbox"
                      aria-checked={on}
                      onClick={() => toggle(s.key)}
                      className={`flex items-start gap-3 rounded-xl border p-3 text-left ${
                        on ? 'border-accent bg-accent/[0.12]' : 'border-edge'
                      }`}
                    >
                      <span className="text-2xl" aria-hidden="true">
                        {s.icon}
                      </span>
                      <span className="min-w-0 flex-1">
                        <span className="flex items-center gap-2 font-semibold text-content">
                          {s.label}
                          <span
                            aria-hidden="true"
                            className={`ml-auto inline-block h-4 w-4 rounded border ${
                              on ? 'border-accent bg-accent' : 'border-edge'
                            }`}
                          />
                        </span>
                        <span className="block text-xs text-content-muted">{s.description}</span>
                      </span>
                    </button>
                  );
                })}
              </div>
              <p className="text-sm text-content-muted">{summary}</p>
              <button
                type="button"
                className="btn btn-primary w-full"
                disabled={selection.length === 0 || generating}
                onClick={() => void generate()}
              >
                Generar informe consolidado
              </button>
            </div>
          )}
        </div>
      </div>
    </Modal>
  );
}
