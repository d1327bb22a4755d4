// The report builder every screen's exports stand on: declare columns, pick rows, preview the
// printable page, and save it as PDF, JPG, XLSX or CSV.
export * from './reportTypes';
export {
  defaultColumnConfig,
  mergeColumnConfig,
  resolveVisibleColumns,
  toPreviewColumn,
} from './builder/columnConfig';
export { compareReportValues } from './builder/compareReportValues';
export { reportStorageKey } from './builder/reportConfigStorage';
export { useReportBuilder, type ReportBuilder, type ReportBuilderOptions } from './builder/useReportBuilder';
export { ReportColumnPicker } from './builder/ReportColumnPicker';
export { ReportBuilderControls } from './builder/ReportBuilderControls';
export { ReportRowSelector } from './builder/ReportRowSelector';
export {
  listReportPresets,
  saveReportPreset,
  deleteReportPreset,
  PRESETS_NOT_ENABLED,
  type ReportPreset,
  type PresetConfig,
} from './presets/presetService';
export { ReportPresetBar } from './presets/ReportPresetBar';
export { WhiteReportTemplate, type WhiteReportTemplateProps } from './template/WhiteReportTemplate';
export {
  REPORT_TEMPLATE_PRESETS,
  getReportTemplateConfig,
  type ReportTemplateConfig,
} from './template/templatePresets';
export { computeAggregate, formatAggregate, groupRowsByKey } from './template/aggregates';
export { formatReportDate, todayDisplayDate, todayIsoDate } from './template/reportDates';
export { ExportReportModal, type ExportReportModalProps } from './dialog/ExportReportModal';
export { EXPORT_FORMATS, REPORT_INPUT_CLASS } from './dialog/exportFormats';
export { UnlockedProfileNameContext } from './dialog/unlockedProfile';
export { GroupBySelector } from './list/GroupBySelector';
export { Pagination } from './list/Pagination';
export { paginate } from './list/paginate';
export { EmptyState } from './list/EmptyState';
export { exportReportPdfOrImage, type ExportProgress } from './export/exportReportPdfOrImage';
export { exportReportXlsx } from './export/exportReportXlsx';
export {
  columnsCsvRequest,
  groupedCsvRequest,
  exportReportCsv,
  type CsvRequest,
  type GroupedReport,
} from './export/exportReportCsv';
export type { XlsxRequest, XlsxDataSheet } from './export/workbook';
export {
  rowsToHeaderRecords,
  buildGroupedExportRows,
  buildFiltersSummary,
  type ExportRecord,
} from './export/exportRecords';
export { useJoinColumns, getJoinValue, type JoinColumnSpec, type JoinResults } from './joins/useJoinColumns';
export {
  useReportJoins,
  activeTreatmentsJoin,
  motherLoteJoin,
  calvingMetricsJoin,
  lastWeighingJoin,
  fatteningReportJoins,
  reproductionReportJoins,
  weaningReportJoins,
  type ReportJoinOffer,
} from './joins/screenJoins';
export {
  loadActiveTreatmentCounts,
  loadAnimalLoteStatus,
  loadLastWeights,
  loadCalvingMetrics,
  type LoteStatus,
  type LastWeight,
} from './joins/joinLoaders';
