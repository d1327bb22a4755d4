// What the animal record reads and opens of the other screens, handed to it from here because
// the farm core may not import them. Loaded with the record's dialog, not at start-up.
import type { FichaNeighbours } from '@/core/ficha/fichaNeighbours';
import {
  archiveCalendarEntry,
  EntryCard,
  EntryEditor,
  loadEntriesForEntity,
  saveCalendarEntry,
  type CalendarEntry,
} from '@/modules/ActivitiesModule';
import { findCebaAnimalByUuid, loadCebaLotTransfers, loadCebaWeighings } from '@/modules/CebaModule';
import { loadGenealogyFamily } from '@/modules/GenealogyModule';
import { getAnimalActiveTreatments, loadTreatmentsForAnimal } from '@/modules/HealthModule';
import { exitAnimals, TransferAnimalModal } from '@/modules/InventoryModule';
import {
  gestationMonthsSince,
  loadActivePregnancy,
  loadPalpationHistory,
  loadPregnancyHistory,
  loadReproductionHistoryForAnimal,
  ReproductionEventModal,
} from '@/modules/ReproductionModule';
import {
  loadAnimalWeighings,
  loadLactations,
  MilkAnimalProductionExportModal,
} from '@/modules/MilkWeighingModule';
import { loadWeaningEventsForAnimal } from '@/modules/WeaningModule';

type ReproductionItem = Parameters<typeof ReproductionEventModal>[0]['item'];

export const fichaNeighbours: FichaNeighbours = {
  health: { getAnimalActiveTreatments, loadTreatmentsForAnimal },
  reproduction: {
    loadReproductionHistoryForAnimal,
    loadPregnancyHistory,
    loadPalpationHistory,
    loadActivePregnancy,
    gestationMonthsSince: (date) => gestationMonthsSince(date),
    // The record hands back a dashboard item it was given by the history above.
    ReproductionEventModal: ({ item, ...rest }) => (
      <ReproductionEventModal item={item as ReproductionItem} {...rest} />
    ),
  },
  weaning: { loadWeaningEventsForAnimal },
  ceba: { findCebaAnimalByUuid, loadCebaWeighings, loadCebaLotTransfers },
  milk: { loadLactations, loadAnimalWeighings, MilkAnimalProductionExportModal },
  genealogy: { loadGenealogyFamily },
  calendar: {
    loadEntriesForEntity,
    saveCalendarEntry: (entry) => saveCalendarEntry(entry as CalendarEntry),
    archiveCalendarEntry,
    EntryEditor: ({ initial, onSave, ...rest }) => (
      <EntryEditor initial={initial as CalendarEntry | undefined} onSave={onSave} {...rest} />
    ),
    EntryCard: ({ entry, onClick }) => <EntryCard entry={entry as CalendarEntry} onClick={onClick} />,
  },
  herd: {
    exitAnimals: (ids, exitType, date, metadata) => exitAnimals(ids, exitType, date, metadata),
    TransferAnimalModal,
  },
};
