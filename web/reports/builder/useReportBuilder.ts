import { useCallback, useEffect, useMemo, useState } from 'react';
import type { ColumnConfigEntry, ReportColumn, ReportFormat, RowMode } from '../reportTypes';
import { defaultColumnConfig, mergeColumnConfig, resolveVisibleColumns } from './columnConfig';
import {
  readReportConfig,
  removeReportConfig,
  reportStorageKey,
  writeReportConfig,
} from './reportConfigStorage';

export interface ReportBuilderOptions<Row> {
  moduleId: string;
  scopeKey: string;
  allColumns: ReportColumn<Row>[];
  defaultHiddenKeys?: string[];
  getRowId: (row: Row) => string;
  initialMode?: RowMode;
  initialFormat?: ReportFormat;
}

interface BuilderState {
  columnConfig: ColumnConfigEntry[];
  selectedIds: Set<string>;
  mode: RowMode;
  format: ReportFormat;
}

function defaults<Row>(columns: ReportColumn<Row>[], hidden: string[], mode: RowMode, format: ReportFormat) {
  return {
    columnConfig: defaultColumnConfig(columns).map((e) =>
      hidden.includes(e.key) ? { ...e, enabled: false } : e,
    ),
    selectedIds: new Set<string>(),
    mode,
    format,
  };
}

/** Which columns, in what order, and which rows a report shows, remembered per report and user. */
export function useReportBuilder<Row>(options: ReportBuilderOptions<Row>) {
  const {
    moduleId,
    scopeKey,
    allColumns,
    defaultHiddenKeys = [],
    getRowId,
    initialMode = 'filtered',
    initialFormat = 'pdf',
  } = options;
  const key = reportStorageKey(moduleId, scopeKey);

  // The stored copy is read once, when the builder is created.
  const [state, setState] = useState<BuilderState>(() => {
    const stored = readReportConfig(key);
    if (!stored) return defaults(allColumns, defaultHiddenKeys, initialMode, initialFormat);
    return {
      columnConfig: mergeColumnConfig(allColumns, stored.columnConfig, defaultHiddenKeys),
      selectedIds: new Set(stored.selectedIds),
      mode: stored.mode,
      format: stored.format,
    };
  });
  const [skipWrite, setSkipWrite] = useState(false);

  useEffect(() => {
    if (skipWrite) return;
    writeReportConfig(key, {
      version: 1,
      columnConfig: state.columnConfig,
      selectedIds: [...state.selectedIds],
      mode: state.mode,
      format: state.format,
    });
  }, [key, state, skipWrite]);

  const setColumnConfig = useCallback((columnConfig: ColumnConfigEntry[]) => {
    setSkipWrite(false);
    setState((s) => ({ ...s, columnConfig }));
  }, []);
  const setSelectedIds = useCallback((selectedIds: Set<string>) => {
    setSkipWrite(false);
    setState((s) => ({ ...s, selectedIds }));
  }, []);
  const setMode = useCallback((mode: RowMode) => {
    setSkipWrite(false);
    setState((s) => ({ ...s, mode }));
  }, []);
  const setFormat = useCallback((format: ReportFormat) => {
    setSkipWrite(false);
    setState((s) => ({ ...s, format }));
  }, []);

  const columns = useMemo(
    () => resolveVisibleColumns(allColumns, state.columnConfig),
    [allColumns, state.columnConfig],
  );

  const resolveRows = useCallback(
    (rows: Row[]) =>
      state.mode === 'selected' ? rows.filter((r) => state.selectedIds.has(getRowId(r))) : rows,
    [state.mode, state.selectedIds, getRowId],
  );

  const reset = useCallback(() => {
    removeReportConfig(key);
    setSkipWrite(true);
    setState(defaults(allColumns, defaultHiddenKeys, initialMode, initialFormat));
  }, [key, allColumns, defaultHiddenKeys, initialMode, initialFormat]);

  return {
    columns,
    columnConfig: state.columnConfig,
    setColumnConfig,
    selectedIds: state.selectedIds,
    setSelectedIds,
    mode: state.mode,
    setMode,
    format: state.format,
    setFormat,
    resolveRows,
    reset,
  };
}

export type ReportBuilder<Row> = ReturnType<typeof useReportBuilder<Row>>;
