import { activitiesModule } from '@/modules/ActivitiesModule';
import { cebaModule } from '@/modules/CebaModule';
import { documentsModule } from '@/modules/DocumentsModule';
import { genealogyModule } from '@/modules/GenealogyModule';
import { healthModule } from '@/modules/HealthModule';
import { inventoryModule } from '@/modules/InventoryModule';
import { milkWeighingModule } from '@/modules/MilkWeighingModule';
import type { ModuleDescriptor } from '@/modules/moduleDescriptor';
import { personnelModule } from '@/modules/PersonnelModule';
import { potrerosModule } from '@/modules/PotrerosModule';
import { reproductionModule } from '@/modules/ReproductionModule';
import { buyersModule, salesModule } from '@/modules/SalesModule';
import { situationRoom } from '@/modules/SituationRoom';
import { suppliesModule } from '@/modules/SuppliesModule';
import { tracerModule } from '@/modules/TracerModule';
import { weaningModule } from '@/modules/WeaningModule';

/**
 * Every module of the application, in the catalogue's order (which is also the order of a new
 * user's stored selection). A new module is one folder under web/modules and one line here.
 */
export const MODULES: readonly ModuleDescriptor[] = [
  salesModule,
  buyersModule,
  healthModule,
  inventoryModule,
  genealogyModule,
  reproductionModule,
  weaningModule,
  milkWeighingModule,
  suppliesModule,
  documentsModule,
  activitiesModule,
  cebaModule,
  potrerosModule,
  personnelModule,
  situationRoom,
  tracerModule,
];

/** The descriptor of a module id, if the application has that module. */
export const moduleById = (id: string): ModuleDescriptor | undefined => MODULES.find((m) => m.id === id);
