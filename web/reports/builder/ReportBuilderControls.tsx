import { ReportPresetBar } from '../presets/ReportPresetBar';
import type { ReportColumn } from '../reportTypes';
import { toPreviewColumn } from './columnConfig';
import { ReportColumnPicker } from './ReportColumnPicker';
import { ReportRowSelector } from './ReportRowSelector';
import type { ReportBuilder } from './useReportBuilder';

interface Props<Row> {
  builder: ReportBuilder<Row>;
  /** The module whose saved presets the bar offers. */
  moduleId: string;
  allColumns: ReportColumn<Row>[];
  advancedKeys?: string[];
  rows: Row[];
  getRowId: (row: Row) => string;
  getSearchText: (row: Row) => string;
  pageSize: number;
}

/** The column picker, the saved presets and the row selector of one report, kept in step. */
export function ReportBuilderControls<Row>({
  builder,
  moduleId,
  allColumns,
  advancedKeys,
  rows,
  getRowId,
  getSearchText,
  pageSize,
}: Props<Row>) {
  return (
    <>
      <ReportColumnPicker
        allColumns={allColumns}
        config={builder.columnConfig}
        onChange={builder.setColumnConfig}
        advancedKeys={advancedKeys}
        compact
      />
      <ReportPresetBar
        moduleId={moduleId}
        columnConfig={builder.columnConfig}
        selectedIds={builder.selectedIds}
        mode={builder.mode}
        format={builder.format}
        onApply={(c) => {
          builder.setColumnConfig(c.columnConfig);
          builder.setSelectedIds(new Set(c.selectedIds));
          builder.setMode(c.mode);
          builder.setFormat(c.format);
        }}
      />
      <ReportRowSelector
        rows={rows}
        getRowId={getRowId}
        selectedIds={builder.selectedIds}
        onChange={builder.setSelectedIds}
        mode={builder.mode}
        onModeChange={builder.setMode}
        previewColumns={builder.columns.map(toPreviewColumn)}
        getSearchText={getSearchText}
        pageSize={pageSize}
      />
    </>
  );
}
