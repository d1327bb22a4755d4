import { useMemo, useState } from 'react';
import { useAuth } from '@/access/auth/useAuth';
import { useHacienda } from '@/core/hacienda/useHacienda';
import { ReportBuilderControls } from '@/reports/builder/ReportBuilderControls';
import { useReportBuilder } from '@/reports/builder/useReportBuilder';
import { ExportReportModal } from '@/reports/dialog/ExportReportModal';
import { columnsCsvRequest, exportReportCsv } from '@/reports/export/exportReportCsv';
import { exportReportXlsx } from '@/reports/export/exportReportXlsx';
import type { MilkControlRow } from '../services/milkTypes';
import {
  buildControlSheetColumns,
  controlSheetFileBase,
  controlSheetFiltersSummary,
  controlSheetMeta,
  controlSheetRowId,
  controlSheetStats,
  controlSheetXlsxRequest,
} from './controlSheetReport';

/** "PLANILLA DE CONTROL LECHERO": the day's sheet, filled or blank for the milker. */
export function MilkControlSheetExport({
  controlRows,
  controlDate,
  onClose,
}: {
  controlRows: MilkControlRow[];
  controlDate: string;
  onClose: () => void;
}) {
  const { user } = useAuth();
  const { getDisplayName } = useHacienda();
  const [blank, setBlank] = useState(false);
  const [fieldWeight, setFieldWeight] = useState(false);
  const sheet = useMemo(() => ({ blank, fieldWeight }), [blank, fieldWeight]);
  const allColumns = useMemo(() => buildControlSheetColumns(sheet), [sheet]);
  const builder = useReportBuilder({
    moduleId: 'milk_weighing',
    scopeKey: user?.id ?? '',
    allColumns,
    getRowId: controlSheetRowId,
  });
  const rows = builder.resolveRows(controlRows);
  const farmName = getDisplayName();
  const filtersSummary = controlSheetFiltersSummary(
    controlDate,
    sheet,
    builder.mode,
    builder.selectedIds.size,
  );

  return (
    <ExportReportModal
      title="PLANILLA DE CONTROL LECHERO"
      subtitle={`${rows.length} animales • ${controlDate}`}
      filenameBase={controlSheetFileBase(controlDate, blank)}
      stats={controlSheetStats(rows, controlDate, sheet)}
      columns={builder.columns}
      rows={rows}
      footerLabel="Planilla de Control Lechero"
      orientation="portrait"
      formats={['pdf', 'xlsx', 'csv', 'jpg']}
      initialFormat={builder.format}
      templatePreset="milk-control"
      checkboxOptions={[
        { label: 'Planilla en blanco (para campo)', checked: blank, onChange: setBlank },
        { label: 'Espacio para peso de campo', checked: fieldWeight, onChange: setFieldWeight },
      ]}
      metaFields={controlSheetMeta(farmName, controlDate, sheet)}
      onClose={onClose}
      onExportExcel={() =>
        exportReportXlsx(
          controlSheetXlsxRequest({
            rows,
            columns: builder.columns,
            date: controlDate,
            farmName,
            filtersSummary,
            sheet,
          }),
        )
      }
      onExportCsv={() =>
        exportReportCsv(columnsCsvRequest(rows, builder.columns, controlSheetFileBase(controlDate, blank)))
      }
      filterSection={
        <div className="space-y-2">
          <p className="text-xs text-content-muted">
            Selección: {rows.length} de {controlRows.length} animales
          </p>
          <ReportBuilderControls
            builder={builder}
            moduleId="milk_weighing"
            allColumns={allColumns}
            rows={controlRows}
            getRowId={controlSheetRowId}
            getSearchText={(r) => `${r.animal_code} ${r.animal_name ?? ''} ${r.species}`}
            pageSize={20}
          />
        </div>
      }
    />
  );
}
