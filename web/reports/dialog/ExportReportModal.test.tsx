import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { ReportColumn } from '../reportTypes';
import { ReportContexts } from '../testing/reportContexts';
import { mergeMetaFields, previewScale, reportAuthor } from './exportFormats';
import { ExportReportModal, type ExportReportModalProps } from './ExportReportModal';

const columns: ReportColumn[] = [{ key: 'code', header: 'Código' }];
const rows = [{ code: 'A1' }, { code: 'A2' }];

/** The dialog on the two rows above; `props` adds to or replaces the rest. */
const renderDialog = (props: Partial<ExportReportModalProps>) =>
  render(
    <ReportContexts>
      <ExportReportModal
        title="T"
        filenameBase="t"
        columns={columns}
        rows={rows}
        onClose={() => {}}
        {...props}
      />
    </ReportContexts>,
  );

describe('export dialog rules', () => {
  it('adds the author and the tax id first unless the screen gave its own', () => {
    expect(mergeMetaFields([{ label: 'Lote', value: 'N' }], 'Ana', 'J-1')).toEqual([
      { label: 'Generado por', value: 'Ana' },
      { label: 'RIF / ID', value: 'J-1' },
      { label: 'Lote', value: 'N' },
    ]);
    expect(
      mergeMetaFields(
        [
          { label: 'RIF', value: 'x' },
          { label: 'Generado por', value: 'Yo' },
        ],
        'Ana',
        'J-1',
      ),
    ).toHaveLength(2);
    expect(reportAuthor({ user: { email: 'ana@x', user_metadata: {} } })).toBe('ana@x');
    expect(
      reportAuthor({ profileName: 'Ordeño', user: { email: 'a', user_metadata: { full_name: 'Ana' } } }),
    ).toBe('Ordeño');
  });

  it('scales the preview to the available width, never above full size', () => {
    expect(previewScale(1000, 1056)).toBeCloseTo(984 / 1056);
    expect(previewScale(1000, 816)).toBe(1);
  });
});

describe('ExportReportModal', () => {
  it('opens with the first offered format when the initial one is not offered', () => {
    render(
      <ReportContexts>
        <ExportReportModal
          title="Exportar INFORME DE INVENTARIO"
          filenameBase="inventario"
          columns={columns}
          rows={rows}
          onExportExcel={async () => {}}
          initialFormat="csv"
          onClose={() => {}}
        />
      </ReportContexts>,
    );
    expect(screen.getAllByRole('button', { pressed: true }).map((b) => b.textContent)).toEqual([
      'PDF',
      'Horizontal',
    ]);
    expect(screen.queryByRole('button', { name: 'CSV' })).toBeNull();
    // The page title drops "Exportar "; the author and the farm's tax id are on the page.
    expect(screen.getByText('INFORME DE INVENTARIO')).toBeTruthy();
    expect(screen.getByText('ana@finca.test')).toBeTruthy();
    expect(screen.getByText('J-123')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Excel' }));
    expect(screen.getByText('2 filas · 1 columnas')).toBeTruthy();
    expect(screen.queryByText('Vertical')).toBeNull();
    expect(screen.getByRole('button', { name: 'Descargar Excel' })).toBeTruthy();
  });

  it('shows nothing for a cancelled save and the error text for a failure', async () => {
    vi.useFakeTimers();
    const csv = vi
      .fn()
      .mockRejectedValueOnce(new Error('El usuario cancelo la operacion'))
      .mockRejectedValueOnce('disco lleno')
      .mockResolvedValueOnce('ok');
    renderDialog({ formats: ['csv'], onExportCsv: csv });
    const status = screen.getByRole('status');
    const download = screen.getByRole('button', { name: 'Descargar CSV' });
    await act(async () => fireEvent.click(download));
    expect(status.textContent).toBe('CSV RFC 4180 · UTF-8 con BOM');
    await act(async () => fireEvent.click(download));
    expect(status.textContent).toBe('Error: disco lleno');
    await act(async () => fireEvent.click(download));
    expect(status.textContent).toBe('Archivo guardado exitosamente');
    act(() => vi.advanceTimersByTime(4000));
    expect(status.textContent).toBe('CSV RFC 4180 · UTF-8 con BOM');
    vi.useRealTimers();
  });

  it('holds the format, the sheet and the filters while an export runs', async () => {
    let finish = () => {};
    const csv = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    renderDialog({
      formats: ['pdf', 'csv'],
      initialFormat: 'csv',
      onExportCsv: csv,
      filterSection: <input aria-label="Desde" />,
    });
    const held = () =>
      [screen.getByRole('button', { name: 'PDF' }), screen.getByLabelText('Desde')].map((c) =>
        c.matches(':disabled'),
      );
    expect(held()).toEqual([false, false]);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Descargar CSV' })));
    expect(held()).toEqual([true, true]);
    await act(async () => finish());
    expect(held()).toEqual([false, false]);
  });
});
