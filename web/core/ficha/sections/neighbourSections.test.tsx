import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { FichaNeighboursContext, type FichaCycle, type FichaNeighbours } from '../fichaNeighbours';
import { formatFichaDate } from '../formatFichaDate';
import { GenealogiaSection } from './GenealogiaSection';
import { NotasSection } from './NotasSection';
import { ReproduccionSection } from './ReproduccionSection';
import { SanidadSection } from './SanidadSection';

const withNeighbours = (neighbours: FichaNeighbours, ui: React.ReactElement) =>
  render(<FichaNeighboursContext.Provider value={neighbours}>{ui}</FichaNeighboursContext.Provider>);

const cycle = (id: string, calving: string, status: string, species = 'vacuno'): FichaCycle => ({
  id,
  species,
  calving_date: calving,
  cycle_status: status,
  pregnancy_status: 'open',
  open_days: 40,
  next_heat_due_date: null,
  conception_date: null,
  closed_at: null,
});

function reproduction(cycles: FichaCycle[], itemIds: string[]): FichaNeighbours['reproduction'] {
  return {
    loadReproductionHistoryForAnimal: async () => ({
      cycles,
      events: [],
      dashboardItems: itemIds.map((id) => ({ id })),
    }),
    loadPregnancyHistory: async () => [],
    loadPalpationHistory: async () => [],
    loadActivePregnancy: async () => null,
    gestationMonthsSince: () => 0,
    ReproductionEventModal: ({ initialEventType, onSaved }) => (
      <button type="button" onClick={onSaved}>
        formulario {initialEventType}
      </button>
    ),
  };
}

describe('the reproduction section', () => {
  it('offers the cycle buttons only on an open cycle with a dashboard item, and reloads after a save', async () => {
    const neighbours = {
      reproduction: reproduction(
        [
          cycle('open', '2024-04-30', 'servida'),
          cycle('closed', '2023-03-27', 'cerrada'),
          cycle('no-item', '2022-02-20', 'abierta'),
        ],
        ['open', 'closed'],
      ),
    };
    const history = vi.spyOn(neighbours.reproduction!, 'loadReproductionHistoryForAnimal');
    withNeighbours(neighbours, <ReproduccionSection animalId="a" birthDate={null} />);
    await screen.findByText('Ciclos Reproductivos (3)');
    expect(screen.getAllByRole('button', { name: 'Celo' })).toHaveLength(1);
    // 400 days between the two latest calvings of a cow: read in red.
    expect((screen.getByText('400 d') as HTMLElement).style.color).toBe('rgb(207, 34, 46)');
    expect(screen.queryByText('Edad 1er parto')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Servicio' }));
    fireEvent.click(screen.getByRole('button', { name: 'formulario service' }));
    await screen.findByText('Evento registrado');
    await waitFor(() => expect(history).toHaveBeenCalledTimes(2));
  });

  it('shows the empty text without any reproduction data', async () => {
    withNeighbours(
      { reproduction: reproduction([], []) },
      <ReproduccionSection animalId="a" birthDate={null} />,
    );
    await screen.findByText('Sin datos reproductivos');
  });

  it('says a failed read failed, never that there is no data, and reads again on "Reintentar"', async () => {
    const neighbours = { reproduction: reproduction([cycle('open', '2024-04-30', 'servida')], ['open']) };
    let down = true;
    const palpations = neighbours.reproduction!.loadPalpationHistory;
    neighbours.reproduction!.loadPalpationHistory = async (id) => {
      if (down) throw new TypeError('Failed to fetch');
      return palpations(id);
    };
    withNeighbours(neighbours, <ReproduccionSection animalId="a" birthDate={null} />);
    await screen.findByText('No se pudo cargar la reproducción del animal');
    expect(screen.getByText(/^Sin conexión con el servidor/)).toBeTruthy();
    expect(screen.queryByText('Sin datos reproductivos')).toBeNull();
    down = false;
    fireEvent.click(screen.getByRole('button', { name: 'Reintentar' }));
    await screen.findByText('Ciclos Reproductivos (1)');
  });
});

describe('the genealogy section', () => {
  it('lists eight of eleven grandchildren and opens a calf', async () => {
    const onNavigate = vi.fn();
    const member = (id: string, relation: string, depth: number) => ({
      id,
      code: `C-${id}`,
      display_name: null,
      relation,
      depth,
    });
    const loadGenealogyFamily = vi.fn(async () => ({
      ancestors: [member('f', 'father', 1)],
      descendants: [
        member('c', 'child', 1),
        ...Array.from({ length: 11 }, (_, i) => member(`n${i}`, 'child', 2)),
      ],
    }));
    withNeighbours(
      { genealogy: { loadGenealogyFamily } },
      <GenealogiaSection animalId="a" code="V-1" onNavigate={onNavigate} />,
    );
    await screen.findByText('Nietos (11)');
    expect(loadGenealogyFamily).toHaveBeenCalledWith('V-1', 2, 2);
    expect(screen.queryByText('Madre')).toBeNull();
    expect(screen.getAllByText('Nieto')).toHaveLength(8);
    fireEvent.click(screen.getByText('C-c'));
    expect(onNavigate).toHaveBeenCalledWith('c', 'C-c');
  });

  it('looks the animal up by its id without a code, and a failed read says so, never no family', async () => {
    const loadGenealogyFamily = vi.fn(async () => {
      throw new Error('no desplegado');
    });
    withNeighbours(
      { genealogy: { loadGenealogyFamily } },
      <GenealogiaSection animalId="a" code={null} onNavigate={() => {}} />,
    );
    await screen.findByText('No se pudo cargar la genealogía del animal');
    expect(screen.queryByText('Sin datos genealógicos')).toBeNull();
    expect(screen.getByRole('button', { name: 'Reintentar' })).toBeTruthy();
    expect(loadGenealogyFamily).toHaveBeenCalledWith('a', 2, 2);
  });
});

describe('the notes section', () => {
  it('saves a note against the animal and keeps the editor open when the save fails', async () => {
    const saved: unknown[] = [];
    let fail = true;
    const calendar: FichaNeighbours['calendar'] = {
      loadEntriesForEntity: vi.fn(async () => []),
      saveCalendarEntry: async (entry) => {
        if (fail) throw new Error('caída');
        saved.push(entry);
      },
      archiveCalendarEntry: async () => {},
      EntryEditor: ({ entryDate, onSave }) => (
        <button
          type="button"
          onClick={() =>
            void onSave({ entry_date: entryDate, related_module: null, related_entity_id: null }).catch(
              () => {},
            )
          }
        >
          guardar entrada
        </button>
      ),
      EntryCard: ({ entry }) => <p>{entry.id}</p>,
    };
    withNeighbours({ calendar }, <NotasSection animalId="a" />);
    await screen.findByText('Sin notas para este animal');
    fireEvent.click(screen.getByRole('button', { name: 'Nueva' }));
    fireEvent.click(screen.getByRole('button', { name: 'guardar entrada' }));
    await screen.findByText('Nueva entrada');
    fail = false;
    fireEvent.click(screen.getByRole('button', { name: 'guardar entrada' }));
    await screen.findByText('Notas del animal');
    expect(saved).toEqual([expect.objectContaining({ related_module: 'animals', related_entity_id: 'a' })]);
    // The list reloads in an effect after the editor closes, which may run after the title shows.
    await waitFor(() => expect(calendar.loadEntriesForEntity).toHaveBeenCalledTimes(2));
  });
});

describe('the health section', () => {
  it('shows a dd/mm/yyyy start as that day', async () => {
    withNeighbours(
      {
        health: {
          getAnimalActiveTreatments: async () => [
            {
              id: 't',
              diagnostico: null,
              estado: 'suspendido',
              fecha_inicio: '25/03/2024',
              duracion_dias: 5,
              medicamentos: [{ medicamento: 'Oxitetraciclina' }],
            },
          ],
          loadTreatmentsForAnimal: async () => [],
        },
      },
      <SanidadSection animalId="a" refresh={() => {}} />,
    );
    await screen.findByText('Historial (1)');
    expect(screen.getByText('Tratamiento')).toBeTruthy();
    expect(screen.getByText(`Inicio: ${formatFichaDate('2024-03-25')} · Duración: 5 días`)).toBeTruthy();
    expect(screen.queryByText(/Invalid Date/)).toBeNull();
  });

  it('says a failed records read failed, never that the animal has no treatments', async () => {
    withNeighbours(
      {
        health: {
          getAnimalActiveTreatments: async () => [],
          loadTreatmentsForAnimal: async () => {
            throw new Error('caída');
          },
        },
      },
      <SanidadSection animalId="a" refresh={() => {}} />,
    );
    await screen.findByText('No se pudo cargar la sanidad del animal');
    expect(screen.queryByText('Sin tratamientos')).toBeNull();
  });
});
