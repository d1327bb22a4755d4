export { situationRoom } from './module';
// The dashboard's data, for its screen.
export * from './data/situationTypes';
export { loadSituationRoomData } from './data/loadSituationRoomData';
export { useSituationRoomData } from './data/useSituationRoomData';
// Each user's choice of what the dashboard shows, and the dashboard's vocabulary.
export {
  DEFAULT_SITUATION_ROOM_CONFIG,
  SITUATION_OP_MODES,
  normalizeSituationRoomConfig,
  normalizeKpiToggles,
  loadSituationRoomConfig,
  saveSituationRoomConfig,
  type SituationRoomConfig,
  type SituationOpMode,
} from './settings/situationRoomConfig';
export {
  ALERT_LABELS,
  KPI_LABELS,
  RANKING_LABELS,
  SITUATION_KPI_PERIODS,
  SITUATION_KPI_PERIOD_LABELS,
  type SituationLabel,
} from './settings/situationLabels';
export { SituationRoomSettings } from './settings/SituationRoomSettings';
export { SettingsLayerSection } from './settings/SettingsLayerSection';
export { ToggleSwitch } from './settings/ToggleSwitch';
// The fixed monthly reports, opened from the dashboard.
export { ReportGeneratorModal } from './reports/ReportGeneratorModal';
export { generateReportSection } from './reports/reportGenerators';
export {
  REPORT_SECTIONS,
  REPORT_SECTION_PRESETS,
  type ReportSection,
  type ReportSectionData,
} from './reports/reportSections';
