import { useMemo, useState } from 'react';
import {
  buildFiltersSummary,
  buildGroupedExportRows,
  exportReportCsv,
  exportReportXlsx,
  ExportReportModal,
  GroupBySelector,
  ReportColumnPicker,
  ReportPresetBar,
  ReportRowSelector,
  toPreviewColumn,
  useReportBuilder,
  type ReportFormat,
} from '../../reports';
import { HERD_COLUMNS, type HerdRow } from './reportRows';

interface Props {
  rows: HerdRow[];
  initialGroup: string | null;
  orientation: 'portrait' | 'landscape';
  /** The page's look; the inventory's own by default. */
  preset?: string;
  onClose: () => void;
}

/** An inventory-like export wired the way a screen wires it. */
export function ReportDemo({
  rows,
  initialGroup,
  orientation,
  preset = 'inventory-minimal',
  onClose,
}: Props) {
  const builder = useReportBuilder({
    moduleId: 'inventory',
    scopeKey: 'owner-1',
    allColumns: HERD_COLUMNS,
    defaultHiddenKeys: ['note'],
    getRowId: (r: HerdRow) => r.id,
  });
  const [groupByKey, setGroupByKey] = useState<string | null>(initialGroup);
  const reported = builder.resolveRows(rows);
  const records = useMemo(
    () => buildGroupedExportRows(reported, builder.columns, { groupByKey, includeTotals: true }),
    [reported, builder.columns, groupByKey],
  );
  const headers = builder.columns.map((c) => c.header);
  const filters = buildFiltersSummary([
    { label: 'Agrupado', value: groupByKey ?? '' },
    {
      label: 'Modo',
      value: builder.mode === 'selected' ? `Selección (${builder.selectedIds.size})` : 'Todas filtradas',
    },
  ]);

  return (
    <ExportReportModal
      title="Exportar INFORME DE INVENTARIO"
      subtitle="Existencias por lote"
      filenameBase="inventario"
      templatePreset={preset}
      orientation={orientation}
      formats={['pdf', 'xlsx', 'csv', 'jpg']}
      initialFormat={builder.format as ReportFormat}
      stats={[
        { label: 'Animales', value: reported.length },
        { label: 'Peso total', value: reported.reduce((s, r) => s + r.weight, 0), unit: 'kg' },
      ]}
      columns={builder.columns}
      rows={reported}
      groupByKey={groupByKey}
      includeTotals
      footerLabel="Inventario"
      onClose={onClose}
      onExportExcel={() =>
        exportReportXlsx({
          title: 'INFORME DE INVENTARIO',
          farmName: 'La Esperanza',
          filtersSummary: filters,
          summaryRows: [['Animales', reported.length]],
          sheets: [{ name: 'Inventario', rows: records }],
          filenameBase: 'inventario',
        })
      }
      onExportCsv={() => exportReportCsv({ headers, rows: records, filenameBase: 'inventario' })}
      filterSection={
        <>
          <ReportColumnPicker
            allColumns={HERD_COLUMNS}
            config={builder.columnConfig}
            onChange={builder.setColumnConfig}
            compact
          />
          <ReportPresetBar
            moduleId="inventory"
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
            getRowId={(r) => r.id}
            selectedIds={builder.selectedIds}
            onChange={builder.setSelectedIds}
            mode={builder.mode}
            onModeChange={builder.setMode}
            previewColumns={builder.columns.map(toPreviewColumn)}
            getSearchText={(r) => `${r.code} ${r.name}`}
            pageSize={15}
          />
        </>
      }
      aggregationControls={
        <GroupBySelector columns={builder.columns} value={groupByKey} onChange={setGroupByKey} />
      }
    />
  );
}
