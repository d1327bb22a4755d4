import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import type { PreviewColumn, RowMode } from '../reportTypes';
import { ReportRowSelector } from './ReportRowSelector';

type Row = { id: string; peso: string };
const rows: Row[] = Array.from({ length: 30 }, (_, i) => ({ id: `r${i + 1}`, peso: `${30 - i}.5 kg` }));
const columns: PreviewColumn<Row>[] = [
  { key: 'id', header: 'Id', accessor: (r) => r.id },
  { key: 'peso', header: 'Peso', accessor: (r) => r.peso },
];

function Harness({ initial = new Set<string>() }: { initial?: Set<string> }) {
  const [ids, setIds] = useState(initial);
  const [mode, setMode] = useState<RowMode>('selected');
  return (
    <ReportRowSelector
      rows={rows}
      getRowId={(r) => r.id}
      selectedIds={ids}
      onChange={setIds}
      mode={mode}
      onModeChange={setMode}
      previewColumns={columns}
      getSearchText={(r) => r.id}
      pageSize={25}
    />
  );
}

const shownIds = () =>
  screen.getAllByRole('checkbox', { name: /^Fila / }).map((b) => b.getAttribute('aria-label'));

describe('ReportRowSelector', () => {
  it('pages, sorts numerically and selects a page, all filtered rows or their inverse', () => {
    render(<Harness initial={new Set(['gone'])} />);
    expect(screen.getByText('Página 1 de 2')).toBeTruthy();
    fireEvent.click(screen.getByText('Peso'));
    expect(shownIds()[0]).toBe('Fila r30');
    fireEvent.click(screen.getByRole('checkbox', { name: 'Seleccionar página' }));
    expect(screen.getByText('26 seleccionadas de 30')).toBeTruthy();
    fireEvent.click(screen.getByText('Invertir'));
    expect(screen.getByText('5 seleccionadas de 30')).toBeTruthy();
    fireEvent.click(screen.getByText('Todas (30)'));
    expect(screen.getByText('30 seleccionadas de 30')).toBeTruthy();
    fireEvent.click(screen.getByText('Limpiar'));
    expect(screen.getByText('0 seleccionadas de 30')).toBeTruthy();
  });

  it('ignores a search of blanks and says when a search matches nothing', () => {
    render(<Harness />);
    const search = screen.getByPlaceholderText('Buscar...');
    fireEvent.change(search, { target: { value: '   ' } });
    expect(shownIds()).toHaveLength(25);
    fireEvent.change(search, { target: { value: 'R3' } });
    expect(shownIds()).toEqual(['Fila r3', 'Fila r30']);
    fireEvent.change(search, { target: { value: 'zz' } });
    expect(screen.getByText('Sin resultados de búsqueda.')).toBeTruthy();
    fireEvent.click(screen.getByText('Todas las filtradas'));
    expect(screen.getByText('0 filas')).toBeTruthy();
    expect(screen.queryByText('Invertir')).toBeNull();
  });
});
