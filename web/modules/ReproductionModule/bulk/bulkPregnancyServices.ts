// The services a bulk pregnancy run calls, bound to the hosted database.
import { findAnimalByIdentifiers, invalidateAnimals } from '@/core/animals/animalService';
import { confirmUser } from '@/core/hacienda/haciendaRemote';
import { createLote } from '@/core/lotes/loteService';
import type { Lote } from '@/core/lotes/loteTypes';
import { supabase } from '@/core/supabase';
import {
  recordPalpation,
  registerPregnancy,
  serviceDateFromGestationMonths,
} from '../services/palpationService';
import { registerReproductionEvent } from '../services/reproductionService';
import type { BulkPregnancyServices, CreatedAnimal } from './runBulkPregnancy';

export function bulkPregnancyServices(lots: {
  lotes: () => Lote[];
  refresh: () => Promise<unknown>;
}): BulkPregnancyServices {
  return {
    currentUserId: async () => (await confirmUser())?.id ?? null,
    findAnimalId: async (identifier) =>
      (await findAnimalByIdentifiers({ code: identifier, chip: identifier, practical: identifier }))?.id ??
      null,
    lotes: lots.lotes,
    createLote: (name) => createLote({ nombre: name, tipo: 'custom' }),
    refreshLotes: lots.refresh,
    bulkCreateAnimals: async (rows, haciendaId, entry) => {
      const { data, error } = await supabase.rpc('bulk_create_animals', {
        p_rows: rows,
        p_hacienda_id: haciendaId,
        p_register_entry: true,
        // The feed notes of the entry read "Entrada (carga preñez) — {id}".
        p_entry: {
          lote: entry.lote,
          observation: entry.observation,
          event_note_prefix: 'Entrada (carga preñez)',
        },
      });
      if (error) throw error;
      return (data as { created?: CreatedAnimal[] } | null)?.created ?? [];
    },
    invalidateAnimals,
    registerService: async ({ cycleId, motherAnimalId, eventDate, sireLabel }) => {
      const { event } = await registerReproductionEvent({
        cycleId,
        motherAnimalId,
        eventType: 'service',
        eventDate,
        serviceMode: 'natural',
        sireLabel,
      });
      return { eventId: event.id };
    },
    registerPositiveCheck: ({ cycleId, motherAnimalId, eventDate, linkedServiceEventId, notes }) =>
      registerReproductionEvent({
        cycleId,
        motherAnimalId,
        eventType: 'pregnancy_check',
        eventDate,
        pregnancyCheckMethod: 'palpation',
        pregnancyCheckResult: 'positive',
        linkedServiceEventId,
        notes,
      }),
    registerPregnancy,
    recordPalpation,
    serviceDateFromGestationMonths,
  };
}
