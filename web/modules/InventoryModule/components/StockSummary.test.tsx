import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { ThemeContext } from '@/ui/theme/themeContext';
import type { ThemeName } from '@/ui/theme/themes';
import { computeInventoryStock } from '../services/inventoryStock';
import type { InventoryMovementRecord } from '../services/inventoryTypes';
import { StockSummary } from './StockSummary';
import { ownerKinds, stockPicture } from './stockPictures';

const entry = (lote: string, quantity: number, extra: Partial<InventoryMovementRecord> = {}) => ({
  id: `${lote}-${quantity}`,
  date: '01/03/2026',
  quantity,
  lote,
  owner: '',
  action: 'Entrada',
  observation: '',
  ...extra,
});

function mount(movements: InventoryMovementRecord[], theme: ThemeName = 'military') {
  return render(
    <ThemeContext.Provider value={{ theme, setTheme: () => {} }}>
      <StockSummary stock={computeInventoryStock(movements)} />
    </ThemeContext.Provider>,
  );
}

const cardTitles = () => screen.getAllByTestId('stock-card').map((card) => card.title);

describe('the stock cards', () => {
  it.each([
    ['Toros reproductores', 'Toro'],
    ['Becerros de Cría', 'Becerro'],
    ['Terneros', 'Becerro'],
    ['Bufalas', 'Búfala'],
    ['Búfalos', 'Búfala'],
    ['Vacas Secas', 'Vaca'],
    ['Potrero 4', 'Vaca'],
  ])('a lot named %s shows the %s picture', (lote, alt) => {
    expect(stockPicture(lote).alt).toBe(alt);
  });

  it('shows Total and the five largest lots; Vacuno counts in Total but never gets a card', () => {
    mount([
      entry('Vacuno', 5),
      ...['Mautas', 'Mautos', 'Bufalas', 'Bufalos', 'Vacas Secas', 'Potrero Norte'].map((lote, i) =>
        entry(lote, 10 - i),
      ),
      entry('Bucerros', 9),
    ]);
    // Equal counts keep the map's order: the default names come first.
    expect(cardTitles()).toEqual(['Total', 'Mautas', 'Bucerros', 'Mautos', 'Bufalas', 'Bufalos']);
    expect(within(screen.getAllByTestId('stock-card')[0]).getByText('59')).toBeTruthy();
  });

  it('labels a long lot with its first twelve characters, and gives no card at 0 or below', () => {
    mount([
      entry('Mautas de levante largas', 2),
      entry('Mautas', 1),
      { ...entry('Mautas', 1), action: 'Salida' },
    ]);
    expect(cardTitles()).toEqual(['Total', 'Mautas de levante largas']);
    expect(screen.getByText('Mautas de le…')).toBeTruthy();
  });

  it('draws plain tiles under the flat themes', () => {
    mount([entry('Mautas', 2)], 'notion');
    expect(screen.queryAllByRole('img')).toEqual([]);
  });
});

describe('the owner cards', () => {
  it('shows the weight of a partner but not of the own herd, in the header and, open, in the footer', () => {
    mount([
      entry('Vacas Secas', 3, { owner: 'Solmira', weight: 800 }),
      entry('Bufalas', 2, { owner: 'El Álamo', weight: 800 }),
    ]);
    const [own, partner] = screen.getAllByTestId('owner-card');
    expect(own.textContent).toBe('SSolmira3 animales');
    expect(partner.textContent).toBe('EEl Álamo2 animales • 800 kg');
    fireEvent.click(within(partner).getByRole('button'));
    expect(within(partner).getByText('Peso Total en Finca')).toBeTruthy();
    expect(within(partner).getByText('Búfalo')).toBeTruthy();
    expect(within(partner).queryByText('Vacuno')).toBeNull();
  });

  it('an owner whose lots are all empty shows no count and, open, "Sin animales activos"', () => {
    mount([
      entry('Mautas', 3, { owner: 'Terval' }),
      { ...entry('Mautas', 3, { owner: 'Terval' }), action: 'Muerte' },
    ]);
    const card = screen.getByTestId('owner-card');
    expect(card.textContent).toBe('TTerval');
    fireEvent.click(within(card).getByRole('button'));
    expect(within(card).getByText('Sin animales activos')).toBeTruthy();
  });

  it('an owner left below zero by older rows shows the figure, and, open, the lot that is below', () => {
    mount([
      entry('Mautas', 2, { owner: 'Terval' }),
      { ...entry('Mautas', 8, { owner: 'Terval' }), action: 'Muerte' },
      entry('Bufalas', 1, { owner: 'Terval' }),
    ]);
    const card = screen.getByTestId('owner-card');
    expect(card.textContent).toBe('TTerval-5 animales');
    fireEvent.click(within(card).getByRole('button'));
    expect(
      within(card)
        .getAllByRole('listitem')
        .map((li) => li.textContent),
    ).toEqual(['Mautas-6', 'Bufalas1']);
    expect(within(card).queryByText('Sin animales activos')).toBeNull();
  });

  it.each([
    [[['Vacas Secas', 1]], { vacuno: true, bufalo: false }],
    [[['Bucerros', 2]], { vacuno: false, bufalo: true }],
    [
      [
        ['Toros', 0],
        ['Bufalas', -1],
      ],
      { vacuno: false, bufalo: false },
    ],
  ] as const)('kind badges of %j', (lots, kinds) => {
    expect(ownerKinds(new Map(lots as unknown as [string, number][]))).toEqual(kinds);
  });
});
