import { fireEvent, render, screen } from '@testing-library/react';
import { expect, it, vi } from 'vitest';
import type { PlanTreatment } from '../services/planTypes';

vi.mock('@/core/supabase', () => ({ supabase: {} }));
vi.mock('@/core/lotes/useLotes', () => ({
  useLotes: () => ({ lotes: [], loteNames: ['Mautas', 'Secas'], loading: false, refresh: async () => {} }),
}));

const { PlanTreatmentForm } = await import('./PlanTreatmentForm');

const entry = (fields: Partial<PlanTreatment>): PlanTreatment => ({
  id: 'p1',
  fecha_aplicacion: '28/02/2025',
  cantidad: 10,
  lote: 'Mautas',
  tipo: 'Vacuna',
  medicamento: 'Aftosa',
  dias_reaplicacion: 365,
  fecha_proxima: '',
  validacion: false,
  animal_id: null,
  animal_code: null,
  diagnostico: null,
  descripcion: null,
  ...fields,
});

const frequency = () => screen.getByLabelText('Frecuencia de Reaplicación') as HTMLSelectElement;
const optionLabels = () => [...frequency().options].map((o) => o.text);

it('a blank form offers the vaccine months with 90 days, and the day list with 45 for another type', () => {
  render(<PlanTreatmentForm treatment={null} onSave={() => {}} onCancel={() => {}} />);
  screen.getByText('Nuevo Tratamiento');
  fireEvent.click(screen.getByRole('button', { name: 'Vacuna' }));
  expect(optionLabels()).toEqual([
    '3 Meses (90 días)',
    '6 Meses (180 días)',
    '9 Meses (270 días)',
    '12 Meses (360 días)',
    'Personalizado...',
  ]);
  expect(frequency().value).toBe('90');
  fireEvent.click(screen.getByRole('button', { name: 'Vitaminas' }));
  expect(optionLabels()[3]).toBe('45 Días');
  expect(frequency().value).toBe('45');
});

it('editing a 365-day vaccine opens the custom interval with 365; an emptied field keeps it', () => {
  const onSave = vi.fn();
  render(<PlanTreatmentForm treatment={entry({})} onSave={onSave} onCancel={() => {}} />);
  expect(frequency().value).toBe('Personalizado...');
  const custom = screen.getByLabelText('Días personalizados') as HTMLInputElement;
  expect(custom.value).toBe('365');
  fireEvent.change(custom, { target: { value: '' } });
  fireEvent.click(screen.getByRole('button', { name: 'Guardar' }));
  expect(onSave.mock.calls[0][0]).toMatchObject({
    id: 'p1',
    dias_reaplicacion: 365,
    fecha_proxima: '28/02/2026',
  });
});

it.each<[string, Record<string, string>, string]>([
  [
    'a product of blanks comes first',
    { Medicamento: '  ', 'Cantidad (Animales)': '0' },
    'El medicamento es obligatorio',
  ],
  ['quantity 0', { 'Cantidad (Animales)': '0' }, 'La cantidad debe ser mayor a 0'],
  ['an emptied date', { 'Fecha de Aplicación': '' }, 'La fecha de aplicación es obligatoria'],
])('%s', (_name, fields, message) => {
  const onSave = vi.fn();
  render(
    <PlanTreatmentForm treatment={entry({ dias_reaplicacion: 3 })} onSave={onSave} onCancel={() => {}} />,
  );
  for (const [label, value] of Object.entries(fields)) {
    fireEvent.change(screen.getByLabelText(label), { target: { value } });
  }
  fireEvent.click(screen.getByRole('button', { name: 'Guardar' }));
  expect(screen.getByRole('alert').textContent).toBe(message);
  expect(onSave).not.toHaveBeenCalled();
});

it('saves the next date in calendar days and empty texts as null', () => {
  const onSave = vi.fn();
  render(
    <PlanTreatmentForm
      treatment={entry({ tipo: 'Vitaminas', dias_reaplicacion: 3 })}
      onSave={onSave}
      onCancel={() => {}}
    />,
  );
  fireEvent.change(screen.getByLabelText('Diagnostico'), { target: { value: '   ' } });
  fireEvent.click(screen.getByRole('button', { name: 'Guardar' }));
  expect(onSave.mock.calls[0][0]).toMatchObject({
    fecha_aplicacion: '28/02/2025',
    fecha_proxima: '03/03/2025',
    diagnostico: null,
    lote: 'Mautas',
  });
});
