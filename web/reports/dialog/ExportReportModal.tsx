import {
  useContext,
  useEffect,
  useId,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from 'react';
import { AlertCircle, CheckCircle2, X } from 'lucide-react';
import { useAuth } from '@/access/auth/useAuth';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { exportReportPdfOrImage, type PagePieces } from '../export/exportReportPdfOrImage';
import type {
  Orientation,
  ReportColumn,
  ReportFormat,
  ReportMetaField,
  ReportRow,
  ReportStat,
} from '../reportTypes';
import { PAGE_WIDTH } from '../template/templatePresets';
import { WhiteReportTemplate } from '../template/WhiteReportTemplate';
import { DRAW_ALL_UP_TO } from '../template/ReportTable';
import {
  EXPORT_FORMATS,
  failureText,
  mergeMetaFields,
  offeredFormats,
  openingFormat,
  previewScale,
  reportAuthor,
  reportTitleOf,
} from './exportFormats';
import { UnlockedProfileNameContext } from './unlockedProfile';
import { Modal } from '@/ui/dialogs';

export interface ExportReportModalProps<Row = ReportRow> {
  title: string;
  subtitle?: string;
  filenameBase: string;
  stats?: ReportStat[];
  columns: ReportColumn<Row>[];
  rows: Row[];
  extraSections?: ReactNode;
  trailingSections?: ReactNode;
  customContent?: ReactNode;
  footerLabel?: string;
  onExportExcel?: () => Promise<unknown>;
  onExportCsv?: () => Promise<unknown>;
  onClose: () => void;
  orientation?: Orientation;
  formats?: ReportFormat[];
  initialFormat?: ReportFormat;
  filterSection?: ReactNode;
  aggregationControls?: ReactNode;
  checkboxOptions?: { label: string; checked: boolean; onChange: (checked: boolean) => void }[];
  metaFields?: ReportMetaField[];
  templatePreset?: string;
  groupByKey?: string | null;
  includeTotals?: boolean;
}

type Message = { kind: 'ok' | 'error'; text: string } | null;

/** The one dialog through which every screen previews and exports its report. */
export function ExportReportModal<Row>(props: ExportReportModalProps<Row>) {
  const { title, subtitle, filenameBase, columns, rows, onExportExcel, onExportCsv, onClose } = props;
  const titleId = useId();
  const { user } = useAuth();
  const { activeHacienda, getLogoUrl, getDisplayName } = useHacienda();
  const profileName = useContext(UnlockedProfileNameContext);
  const offered = offeredFormats(props.formats, Boolean(onExportExcel));
  const [format, setFormat] = useState<ReportFormat>(() => openingFormat(offered, props.initialFormat));
  const [orientation, setOrientation] = useState<Orientation>(props.orientation ?? 'landscape');
  const [busy, setBusy] = useState(false);
  const [progress, setProgress] = useState<string | null>(null);
  const [message, setMessage] = useState<Message>(null);
  const [availableWidth, setAvailableWidth] = useState(0);
  const [pageHeight, setPageHeight] = useState(0);
  const bodyRef = useRef<HTMLDivElement>(null);
  const pageRef = useRef<HTMLDivElement>(null);
  const messageTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  // A long table's preview draws only what is on the screen; the export reads a full copy, drawn
  // out of sight a piece at a time while it runs (drawing it whole would hold the page for seconds).
  const needsCopy = !props.customContent && rows.length > DRAW_ALL_UP_TO;
  const [piece, setPiece] = useState<number | null>(null);
  const copyRef = useRef<HTMLDivElement>(null);
  const copyDrawn = useRef<((page: HTMLDivElement | null) => void) | undefined>(undefined);
  const visual = format === 'pdf' || format === 'jpg';
  const pageWidth = PAGE_WIDTH[orientation];
  const scale = availableWidth > 0 ? previewScale(availableWidth, pageWidth) : 1;

  const author = reportAuthor({ profileName, user });
  const rifId = activeHacienda?.rif_id ?? null;
  const metaFields = useMemo(
    () => mergeMetaFields(props.metaFields ?? [], author, rifId),
    [props.metaFields, author, rifId],
  );

  useLayoutEffect(() => {
    const body = bodyRef.current;
    if (!body) return;
    const measure = () => setAvailableWidth(body.clientWidth);
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(body);
    return () => observer.disconnect();
  }, []);

  useLayoutEffect(() => {
    const page = pageRef.current;
    if (!page) return;
    const measure = () => setPageHeight(page.offsetHeight);
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(page);
    return () => observer.disconnect();
  }, [format, orientation, rows, columns, props.stats]);

  useEffect(() => {
    if (piece === null) return;
    copyDrawn.current?.(copyRef.current);
    copyDrawn.current = undefined;
  }, [piece]);

  const copyPieces: PagePieces = {
    draw: (index) =>
      new Promise<HTMLDivElement | null>((resolve) => {
        copyDrawn.current = resolve;
        setPiece(index);
      }),
  };

  // Closing the dialog stops an export that is still running.
  const running = useRef<AbortController>(undefined);
  useEffect(
    () => () => {
      clearTimeout(messageTimer.current);
      running.current?.abort();
      copyDrawn.current?.(null);
    },
    [],
  );

  const show = (next: Message, ms: number) => {
    clearTimeout(messageTimer.current);
    setMessage(next);
    messageTimer.current = setTimeout(() => setMessage(null), ms);
  };

  const download = async () => {
    setBusy(true);
    setMessage(null);
    const controller = new AbortController();
    running.current = controller;
    try {
      if (format === 'xlsx' && onExportExcel) await onExportExcel();
      else if (format === 'csv' && onExportCsv) await onExportCsv();
      else
        await exportReportPdfOrImage(
          needsCopy ? copyPieces : pageRef.current,
          filenameBase,
          format === 'jpg' ? 'jpg' : 'pdf',
          orientation,
          { onProgress: setProgress, signal: controller.signal },
        );
      show({ kind: 'ok', text: 'Archivo guardado exitosamente' }, 4000);
    } catch (error) {
      const text = failureText(error);
      if (!/cancel/i.test(text)) show({ kind: 'error', text: `Error: ${text}` }, 5000);
    } finally {
      running.current = undefined;
      if (!controller.signal.aborted) {
        setPiece(null);
        setBusy(false);
        setProgress(null);
      }
    }
  };

  // The page is drawn again only when what it shows changes: a long report takes a while to draw,
  // and progress and busy marks must not redraw it.
  const logoUrl = getLogoUrl();
  const farmName = getDisplayName();
  const { stats, extraSections, trailingSections, customContent, footerLabel, templatePreset } = props;
  const groupByKey = props.groupByKey ?? null;
  const includeTotals = props.includeTotals ?? false;
  const printablePage = useMemo(
    () => (piece: number | null) => (
      <WhiteReportTemplate
        ref={piece === null ? pageRef : copyRef}
        piece={piece ?? undefined}
        logoUrl={logoUrl}
        farmName={farmName}
        reportTitle={reportTitleOf(title)}
        reportSubtitle={subtitle}
        stats={stats}
        columns={columns}
        rows={rows}
        extraSections={extraSections}
        trailingSections={trailingSections}
        customContent={customContent}
        footerLabel={footerLabel}
        metaFields={metaFields}
        orientation={orientation}
        templatePreset={templatePreset}
        groupByKey={groupByKey}
        includeTotals={includeTotals}
      />
    ),
    [
      logoUrl,
      farmName,
      title,
      subtitle,
      stats,
      columns,
      rows,
      extraSections,
      trailingSections,
      customContent,
      footerLabel,
      metaFields,
      orientation,
      templatePreset,
      groupByKey,
      includeTotals,
    ],
  );

  const preview = useMemo(() => printablePage(null), [printablePage]);
  const copy = useMemo(() => (piece === null ? null : printablePage(piece)), [printablePage, piece]);

  const note =
    format === 'pdf'
      ? `Carta ${orientation === 'landscape' ? 'horizontal' : 'vertical'}`
      : format === 'xlsx'
        ? 'Compatible con Excel, Google Sheets'
        : format === 'csv'
          ? 'CSV RFC 4180 · UTF-8 con BOM'
          : `JPG ${orientation === 'landscape' ? 'horizontal' : 'vertical'}`;
  const caption =
    'Vista previa del informe · Carta ' +
    (orientation === 'portrait' ? 'vertical (8.5 × 11")' : 'horizontal (11 × 8.5")') +
    (scale < 1 ? ` · ${Math.round(scale * 100)}%` : '');
  const toggle = 'px-3 py-1 text-xs rounded-md border border-edge';

  return (
    // It closes only by its own buttons: Escape and a click beside it keep a long export's choices.
    <Modal
      isOpen
      onClose={onClose}
      closeOnEsc={false}
      closeOnBackdrop={false}
      labelledBy={titleId}
      className="max-w-6xl"
    >
      <div className="flex max-h-[calc(100dvh-2rem)] w-full flex-col overflow-hidden rounded-2xl border border-edge bg-surface-card text-content shadow-2xl">
        <div className="flex items-start justify-between border-b border-edge px-4 py-3">
          <div>
            <h2 id={titleId} className="text-sm font-semibold">
              {title}
            </h2>
            {subtitle && <p className="text-xs text-content-muted">{subtitle}</p>}
          </div>
          <button
            type="button"
            aria-label="Cerrar"
            onClick={onClose}
            className="text-content-muted hover:text-content"
          >
            <X size={18} />
          </button>
        </div>
        {/* The export reads the page shown below: while it runs, nothing may change that page. */}
        <fieldset
          disabled={busy}
          className="flex min-w-0 flex-wrap items-center gap-3 border-b border-edge px-4 py-2"
        >
          <div className="flex gap-1" role="group" aria-label="Formato">
            {EXPORT_FORMATS.filter((f) => offered.includes(f.id)).map((f) => (
              <button
                key={f.id}
                type="button"
                aria-pressed={format === f.id}
                className={`${toggle} ${format === f.id ? f.selectedClass : 'text-content'}`}
                onClick={() => setFormat(f.id)}
              >
                {f.label}
              </button>
            ))}
          </div>
          {visual && (
            <div className="flex items-center gap-1 text-xs">
              <span className="text-content-muted">Hoja</span>
              {(['portrait', 'landscape'] as const).map((o) => (
                <button
                  key={o}
                  type="button"
                  aria-pressed={orientation === o}
                  className={`${toggle} ${orientation === o ? 'bg-accent text-white border-accent' : 'text-content'}`}
                  onClick={() => setOrientation(o)}
                >
                  {o === 'portrait' ? 'Vertical' : 'Horizontal'}
                </button>
              ))}
            </div>
          )}
          {format === 'xlsx' && (
            <span className="text-xs text-content-muted">
              El Excel incluye hoja de resumen + tabla completa
            </span>
          )}
          {format === 'csv' && (
            <span className="text-xs text-content-muted">CSV separado por comas (UTF-8 con BOM)</span>
          )}
          {visual && props.checkboxOptions && (
            <div className="ml-auto flex gap-3">
              {props.checkboxOptions.map((option) => (
                <label key={option.label} className="flex items-center gap-1 text-xs">
                  <input
                    type="checkbox"
                    checked={option.checked}
                    onChange={(e) => option.onChange(e.target.checked)}
                  />
                  {option.label}
                </label>
              ))}
            </div>
          )}
        </fieldset>
        <div ref={bodyRef} className="flex-1 overflow-auto px-4 py-3">
          <fieldset disabled={busy} className="min-w-0">
            {/* Its parts may shrink to the dialog's width: a wide row table scrolls in its own box. */}
            {props.filterSection && (
              <div className="mb-3 flex flex-wrap gap-2 [&>*]:min-w-0 [&>*]:max-w-full">
                {props.filterSection}
              </div>
            )}
            {props.aggregationControls && <div className="mb-3">{props.aggregationControls}</div>}
          </fieldset>
          {visual ? (
            <div>
              <p className="mb-2 text-xs text-content-muted">{caption}</p>
              <div
                className="mx-auto overflow-hidden bg-white shadow"
                style={{ width: pageWidth * scale, height: pageHeight * scale }}
              >
                <div
                  data-report-scale
                  style={{ width: pageWidth, transform: `scale(${scale})`, transformOrigin: 'top left' }}
                >
                  {preview}
                </div>
              </div>
            </div>
          ) : (
            <div className="rounded-xl border border-edge p-6 text-center">
              <h3 className="text-sm font-semibold">
                {format === 'xlsx' ? 'Exportar a Excel' : 'Exportar a CSV'}
              </h3>
              <p className="mt-1 text-xs text-content-muted">
                {format === 'xlsx'
                  ? 'Se generará un archivo .xlsx con hoja de resumen y datos completos.'
                  : 'Archivo .csv plano con las columnas seleccionadas. Compatible con Excel, Sheets y cualquier importador de datos.'}
              </p>
              <p className="mt-2 text-xs">{`${rows.length} filas · ${columns.length} columnas`}</p>
            </div>
          )}
        </div>
        {copy && (
          <div
            aria-hidden="true"
            style={{
              position: 'fixed',
              left: -4 * pageWidth,
              top: 0,
              width: pageWidth,
              pointerEvents: 'none',
            }}
          >
            {copy}
          </div>
        )}
        <div className="flex items-center justify-between gap-3 border-t border-edge px-4 py-3">
          <div className="text-xs" role="status">
            {message ? (
              <span
                className={`flex items-center gap-1 ${message.kind === 'ok' ? 'text-semantic-success' : 'text-semantic-danger'}`}
              >
                {message.kind === 'ok' ? <CheckCircle2 size={14} /> : <AlertCircle size={14} />}
                {message.text}
              </span>
            ) : (
              <span className="text-content-muted">{busy && progress ? progress : note}</span>
            )}
          </div>
          <div className="flex gap-2">
            <button
              type="button"
              className="rounded-lg border border-edge px-3 py-1.5 text-xs"
              onClick={onClose}
            >
              Cancelar
            </button>
            <button
              type="button"
              disabled={busy}
              className="rounded-lg bg-accent px-3 py-1.5 text-xs font-medium text-white disabled:opacity-60"
              onClick={() => void download()}
            >
              {busy ? 'Generando...' : `Descargar ${format === 'xlsx' ? 'Excel' : format.toUpperCase()}`}
            </button>
          </div>
        </div>
      </div>
    </Modal>
  );
}
