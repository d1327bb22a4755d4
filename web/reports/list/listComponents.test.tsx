import { fireEvent, render, screen } from '@testing-library/react';
import { Inbox } from 'lucide-react';
import { describe, expect, it, vi } from 'vitest';
import type { ReportColumn } from '../reportTypes';
import { EmptyState, emptyStateTone } from './EmptyState';
import { GroupBySelector } from './GroupBySelector';
import { Pagination } from './Pagination';

describe('list components', () => {
  it('offers only groupable columns, and nothing without any', () => {
    const onChange = vi.fn();
    const columns: ReportColumn[] = [
      { key: 'code', header: 'Código' },
      { key: 'lote', header: 'Lote', groupable: true },
    ];
    const { container, rerender } = render(
      <GroupBySelector columns={columns} value="lote" onChange={onChange} />,
    );
    const list = screen.getByRole('combobox') as HTMLSelectElement;
    expect([...list.options].map((o) => o.text)).toEqual(['Sin agrupar', 'Lote']);
    fireEvent.change(list, { target: { value: '' } });
    expect(onChange).toHaveBeenCalledWith(null);
    rerender(<GroupBySelector columns={columns.slice(0, 1)} value={null} onChange={onChange} />);
    expect(container.textContent).toBe('');
  });

  it('shows the size list without navigation for one page, and pages otherwise', () => {
    const onPage = vi.fn();
    const onPageSize = vi.fn();
    const { rerender, container } = render(
      <Pagination
        page={1}
        totalPages={1}
        onPage={onPage}
        pageSize={25}
        onPageSize={onPageSize}
        totalItems={7}
      />,
    );
    expect(screen.queryByRole('navigation', { name: 'Paginación' })).toBeNull();
    fireEvent.change(screen.getByRole('combobox', { name: 'Registros por página' }), {
      target: { value: '50' },
    });
    expect(onPageSize).toHaveBeenCalledWith(50);
    expect(container.textContent).toContain('de 7');
    rerender(<Pagination page={5} totalPages={10} onPage={onPage} />);
    expect(screen.getByRole('button', { name: 'Página 5' }).getAttribute('aria-current')).toBe('page');
    fireEvent.click(screen.getByRole('button', { name: 'Página siguiente' }));
    expect(onPage).toHaveBeenCalledWith(6);
    rerender(<Pagination page={1} totalPages={1} onPage={onPage} />);
    expect(screen.queryByRole('button')).toBeNull();
  });

  it('shows the action only with both its label and its handler', () => {
    const { rerender } = render(<EmptyState icon={Inbox} title="Sin animales" actionLabel="Agregar" />);
    expect(screen.queryByRole('button')).toBeNull();
    const onAction = vi.fn();
    rerender(<EmptyState icon={Inbox} title="Sin animales" actionLabel="Agregar" onAction={onAction} />);
    fireEvent.click(screen.getByRole('button', { name: 'Agregar' }));
    expect(onAction).toHaveBeenCalled();
    expect(['teal', 'orange', 'rose', 'violet', 'sky', 'slate', 'constructor'].map(emptyStateTone)).toEqual([
      'success',
      'warning',
      'danger',
      'purple',
      'accent',
      'neutral',
      'neutral',
    ]);
  });
});
